#include "bridge/native/NativeGameService.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "bridge/native/NativeJavaSide.h"
#include "engine/Engine.h"
#include "engine/base/AtomicFile.h"

namespace {

bool connected = false;

}  // namespace

void NativeGameService::reconnect() { connected = true; }

bool NativeGameService::isConnected() { return connected; }

void NativeGameService::setConnected(bool c) { connected = c; }

std::string NativeGameService::filePath() { return eng::Files::writableDir() + kFileName; }

NativeGameService::Record NativeGameService::load() {
    Record record;
    std::ifstream in(filePath());
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        std::string key = line.substr(0, space);
        std::string value = line.substr(space + 1);
        if (key == "best") {
            try {
                record.best = std::stoi(value);
                record.hasBest = true;
            } catch (...) {
                // A damaged line is skipped; the next submission writes a sound one.
            }
        } else if (key == "unlocked") {
            record.unlocked.insert(value);
        }
    }
    return record;
}

void NativeGameService::save(const Record& record) {
    // Written whole beside the file and renamed over it, so a crash mid-write keeps the old record.
    std::ostringstream text;
    if (record.hasBest) text << "best " << record.best << "\n";
    for (const auto& id : record.unlocked) text << "unlocked " << id << "\n";
    std::string error;
    if (!eng::AtomicFile::write(filePath(), text.str(), error)) {
        eng::log("Game service: %s", error.c_str());
        return;
    }
    eng::Files::writableChanged();
}

int NativeGameService::openLeaderBoard(const std::string& leaderboardId) {
    if (!connected) return 0;
    Record record = load();
    std::string text = "Leaderboard " + leaderboardId + "\nBest wave " +
                       (record.hasBest ? std::to_string(record.best) : std::string("-"));
    NativeJavaSide::showToast(text);
    return 1;
}

int NativeGameService::openAchievements() {
    if (!connected) return 0;
    Record record = load();
    std::string text = "Achievements unlocked: " + std::to_string(record.unlocked.size());
    for (const auto& id : record.unlocked) text += "\n" + id;
    NativeJavaSide::showToast(text);
    return 1;
}

void NativeGameService::submitScore(const std::string&, int score) {
    Record record = load();
    if (record.hasBest && record.best >= score) return;
    record.best = score;
    record.hasBest = true;
    save(record);
}

void NativeGameService::unLockAchievements(const std::string& achievementId) {
    Record record = load();
    if (!record.unlocked.insert(achievementId).second) return;
    save(record);
}
