/*
 * Forwards game-service requests to Java and reacts to the answers. Both screen openers go through
 * ask(), which takes the answer from the installed source or from Java, notes it in the run log
 * and returns it; a 0 then starts a repeating reconnect. Unlocking needs the identifiers
 * registered first through addAndroidIdx, because it looks them up by position.
 */
#include "bridge/GSCommunicator.h"

#include "bridge/Communicator.h"
#include "engine/core/RunRecorder.h"

#ifndef TALVEX_LEADERBOARD_ID
#define TALVEX_LEADERBOARD_ID ""
#endif

// The node starts without a parent; the RefPtr keeps it alive until startReconnectTimer attaches
// it, and also whenever the persistent root lets go of it.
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
    // Replaces the whole catalogue, so a second call does not add to the first.
    getInstance()->popupMessages = messages;
}

void GSCommunicator::addAndroidIdx(const std::vector<std::string>& ids) { getInstance()->androidIdx = ids; }

void GSCommunicator::reconnect() { Communicator::callStatic(classPath(), "reconnect", "()V", {}); }

void GSCommunicator::setAnswerSource(std::function<int(Screen)> answer) {
    getInstance()->answerSource = std::move(answer);
}

int GSCommunicator::ask(Screen screen, const char* method, const std::vector<JavaArg>& args) {
    const auto& source = getInstance()->answerSource;
    // The signature is picked only by whether there are arguments, so args must be empty or hold
    // exactly one text; an int or a second argument would not match it.
    const char* signature = args.empty() ? "()I" : "(Ljava/lang/String;)I";
    // -1 stands for "no answer": a missing method starts no timer, only a 0 from Java does. A replay
    // shows its screen through the service too, which the log says was shown.
    int shown = source ? source(screen) : Communicator::callStatic(classPath(), method, signature, args, -1);
    // This call's result is dropped: the source's answer is the one logged and returned, whatever
    // Java says now.
    if (source && shown == 1) Communicator::callStatic(classPath(), method, signature, args, -1);
    // Achievements answered with 0 is noted as 2 * 4 + 0 + 1 = 9, and answerOf(9) gives 9 % 4 - 1
    // = 0 back. The + 1 keeps the -1 answer from going below the screen's own block of four.
    eng::RunRecorder::note(eng::LogEvent::ServiceAnswer, answerEvent(screen, shown));
    return shown;
}

void GSCommunicator::openLeaderboard() {
    if (ask(Screen::Leaderboard, "openLeaderBoard", {leaderboardId()}) == 0)
        getInstance()->startReconnectTimer("reconnect");
}

void GSCommunicator::openAchievement() {
    // The timer name differs from the leaderboard's, so a 0 from both screens leaves two reconnect
    // timers running side by side.
    if (ask(Screen::Achievements, "openAchievements", {}) == 0)
        getInstance()->startReconnectTimer("reconnect_achive");
}

void GSCommunicator::submitScore(int score, int) {
    Communicator::callStatic(classPath(), "submitScore", "(Ljava/lang/String;I)V", {leaderboardId(), score});
}

void GSCommunicator::unLockAchievements(int index) {
    const auto& ids = getInstance()->androidIdx;
    // The negative test must come before the cast to size_t below, which would turn -1 into a huge
    // index. Until identifiers are registered the list is empty and every index is refused.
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
