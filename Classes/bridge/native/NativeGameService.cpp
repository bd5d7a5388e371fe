#include "bridge/native/NativeGameService.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "bridge/GSCommunicator.h"
#include "bridge/ReplayWatch.h"
#include "bridge/UpjuckCheck.h"
#include "bridge/native/AchievementsScreen.h"
#include "bridge/native/GlobalBoardScreen.h"
#include "bridge/native/LeaderboardScreen.h"
#include "bridge/native/ServiceClock.h"
#include "bridge/native/UnlockBanner.h"
#include "bridge/scores/ScoresClient.h"
#include "engine/Engine.h"
#include "engine/base/AtomicFile.h"
#include "model/GameRecordData.h"
#include "store/UserData.h"

namespace {

// Held in memory only, so each process starts disconnected.
bool connected = false;

// The screen that is up, held for the whole process and never destroyed (no release after the engine
// has gone). A watched replay's screens are its own: opening one never closes the player's.
eng::RefPtr<eng::Node>& openScreen() {
    static auto* screen = new eng::RefPtr<eng::Node>;
    static auto* replays = new eng::RefPtr<eng::Node>;
    return ReplayWatch::isReplaying() ? *replays : *screen;
}

void show(eng::Node* screen) {
    NativeGameService::closeScreen();
    eng::Scene* scene = eng::Director::get().runningScene();
    if (scene == nullptr) return;
    openScreen() = screen;
    scene->addChild(screen);
}

// The key an unlock is kept under: the catalogue name, the same in every build.
std::string keyOf(const std::string& id) {
    int index = NativeGameService::achievementIndex(id);
    if (index < 0) return id;
    return GSCommunicator::getInstance()->getPopupMessages()[static_cast<size_t>(index)].name;
}

std::vector<AchievementsScreen::Row> achievementRows(const ServiceRecord& record) {
    const auto& catalogue = GSCommunicator::getInstance()->getPopupMessages();
    int highest = NativeGameService::highestWave(record);
    std::vector<AchievementsScreen::Row> rows;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        AchievementsScreen::Row row;
        row.title = catalogue[i].title;
        row.description = catalogue[i].description;
        if (auto it = record.unlocked.find(catalogue[i].name); it != record.unlocked.end()) {
            row.unlocked = true;
            row.when = it->second;
        }
        if (i < std::size(UpjuckCheck::kWaveThresholds)) {
            // "Waves over 10" is passed when the next wave is 10.
            row.target = UpjuckCheck::kWaveThresholds[i] + 1;
            row.reached = std::min(highest, row.target);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

void NativeGameService::reconnect() {
    // The first connection of a process is the launch: the scores client sends what waited.
    if (!connected && !ReplayWatch::isReplaying()) ScoresClient::get().resume();
    connected = true;
}

bool NativeGameService::isConnected() { return connected; }

void NativeGameService::setConnected(bool c) { connected = c; }

std::string NativeGameService::filePath() { return eng::Files::writableDir() + kFileName; }

ServiceRecord NativeGameService::load() {
    std::ifstream in(filePath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ServiceRecord record = ServiceRecord::parse(text.str());
    // Unlocks kept from before the catalogue names were the keys are kept under their names.
    decltype(record.unlocked) named;
    for (const auto& [key, when] : record.unlocked) named.emplace(keyOf(key), when);
    record.unlocked = std::move(named);
    return record;
}

void NativeGameService::save(const ServiceRecord& record) {
    std::string error;
    if (!eng::AtomicFile::write(filePath(), record.text(), error)) {
        eng::log("Game service: %s", error.c_str());
        return;
    }
    eng::Files::writableChanged();
}

int NativeGameService::achievementIndex(const std::string& idOrName) {
    const GSCommunicator* gs = GSCommunicator::getInstance();
    const auto& ids = gs->getAndroidIdx();
    const auto& catalogue = gs->getPopupMessages();
    for (size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].name == idOrName || (i < ids.size() && ids[i] == idOrName))
            return static_cast<int>(i);
    return -1;
}

int NativeGameService::highestWave(const ServiceRecord& record) {
    int64_t highest = record.bestWave();
    UserData* store = UserData::getInstance();
    highest = std::max(highest, store->getSystemData(UserData::kBestStage));
    // The run in progress: its wave is stored as soon as the one before is cleared.
    if (store->getSystemData(UserData::kNewGame) == 0) {
        std::unique_ptr<GameRecordData> saved(store->getGameRecrodData(UserData::kRecordSlot));
        if (saved && saved->getProgressData())
            highest = std::max(highest, saved->getProgressData()->stageNum);
    }
    return static_cast<int>(std::clamp<int64_t>(highest, 0, UserData::kMaxBestWave));
}

bool NativeGameService::closeScreen() {
    eng::RefPtr<eng::Node>& screen = openScreen();
    bool wasUp = screen && screen->parent() != nullptr;
    if (screen) screen->removeFromParent();
    screen.reset();
    return wasUp;
}

int NativeGameService::openLeaderBoard(const std::string&) {
    if (!connected) return 0;
    showDeviceBoard();
    return 1;
}

void NativeGameService::showDeviceBoard() {
    ServiceRecord record = load();
    std::function<void()> global;
    if (ScoresClient::enabled()) global = [] { showGlobalBoard(GlobalBoardScreen::Period::All); };
    show(eng::create<LeaderboardScreen>(record.bests, std::move(global)));
}

// Each tab and period opens a screen of its own in place of the one that is up.
void NativeGameService::showGlobalBoard(ScoresClient::Period period) {
    show(eng::create<GlobalBoardScreen>(GlobalBoardScreen::Routes{&showDeviceBoard, &showGlobalBoard},
                                        period));
}

int NativeGameService::openAchievements() {
    if (!connected) return 0;
    show(eng::create<AchievementsScreen>(achievementRows(load())));
    return 1;
}

void NativeGameService::submitScore(const std::string&, int score) {
    ServiceRecord record = load();
    if (record.submit(score, ServiceClock::wallSeconds())) save(record);
    // A watched replay's score is the player's old one: it is never sent again.
    if (!ReplayWatch::isReplaying()) ScoresClient::get().submit(score);
}

void NativeGameService::unLockAchievements(const std::string& achievementId) {
    ServiceRecord record = load();
    if (!record.unlock(keyOf(achievementId), ServiceClock::wallSeconds())) return;
    save(record);
    int index = achievementIndex(achievementId);
    if (index >= 0)
        UnlockBanner::show(
            GSCommunicator::getInstance()->getPopupMessages()[static_cast<size_t>(index)].title);
}
