#include "bridge/native/NativeGameService.h"

#include <cstdio>
#include <fstream>

#include "bridge/native/NativeJavaSide.h"
#include "engine/Engine.h"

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
    // Written beside the file and renamed over it, so a crash mid-write keeps the old record.
    std::string path = filePath();
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (record.hasBest) out << "best " << record.best << "\n";
        for (const auto& id : record.unlocked) out << "unlocked " << id << "\n";
        if (!out) {
            eng::log("Game service: cannot write %s", temp.c_str());
            return;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        eng::log("Game service: cannot replace %s", path.c_str());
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
