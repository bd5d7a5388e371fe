#include "bridge/GSCommunicator.h"

#include "bridge/Communicator.h"

#ifndef TALVEX_LEADERBOARD_ID
#define TALVEX_LEADERBOARD_ID ""
#endif

GSCommunicator::GSCommunicator() : timerOwner(eng::create<eng::Node>()) {}

GSCommunicator::~GSCommunicator() = default;

GSCommunicator* GSCommunicator::getInstance() {
    static GSCommunicator* instance = new GSCommunicator;
    return instance;
}

const std::string& GSCommunicator::leaderboardId() {
    static const std::string id = TALVEX_LEADERBOARD_ID;
    return id;
}

std::string GSCommunicator::classPath() {
    return std::string(Communicator::kPackagePath) + "/GSCommunicator";
}

void GSCommunicator::addPopupMessage(const std::vector<AchievementPopupData>& messages) {
    getInstance()->popupMessages = messages;
}

void GSCommunicator::addAndroidIdx(const std::vector<std::string>& ids) { getInstance()->androidIdx = ids; }

void GSCommunicator::reconnect() { Communicator::callStatic(classPath(), "reconnect", "()V", {}); }

void GSCommunicator::openLeaderboard() {
    // -1 stands for "no answer": a missing method starts no timer, only a 0 from Java does.
    int shown = Communicator::callStatic(classPath(), "openLeaderBoard", "(Ljava/lang/String;)I",
                                         {leaderboardId()}, -1);
    if (shown == 0) getInstance()->startReconnectTimer("reconnect");
}

void GSCommunicator::openAchievement() {
    int shown = Communicator::callStatic(classPath(), "openAchievements", "()I", {}, -1);
    if (shown == 0) getInstance()->startReconnectTimer("reconnect_achive");
}

void GSCommunicator::submitScore(int score, int) {
    Communicator::callStatic(classPath(), "submitScore", "(Ljava/lang/String;I)V", {leaderboardId(), score});
}

void GSCommunicator::unLockAchievements(int index) {
    const auto& ids = getInstance()->androidIdx;
    if (index < 0 || index >= static_cast<int>(ids.size())) {
        eng::log("Achievement index %d is not registered", index);
        return;
    }
    Communicator::callStatic(classPath(), "unLockAchievements", "(Ljava/lang/String;)V",
                             {ids[static_cast<size_t>(index)]});
}

void GSCommunicator::startReconnectTimer(const std::string& name) {
    // Attached on first use, and again after a director reset empties the persistent root.
    if (timerOwner->parent() == nullptr) eng::Director::get().persistentRoot()->addChild(timerOwner.get());
    timerOwner->schedule(
        name, kReconnectInterval, [](float) { GSCommunicator::reconnect(); }, 0, false);
}
