// The native side of the platform's game service (the Java class GSCommunicator): it holds the
// achievement catalogue and the service's identifiers registered at start-up, opens the leaderboard
// and achievement screens, submits the best wave and unlocks achievements by index. When a screen
// cannot be opened (the service is not connected) it keeps asking the service to reconnect every
// 0.1 s for the rest of the process. The service's answer to each screen asked for is outside input
// that changes play (a screen over the game, or a reconnect): a run log hears it (ServiceAnswer), and
// a replay answers from its log instead of asking.
//
// One instance per process, created on first use and never destroyed while the game runs. The
// operations are static and act on that instance.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bridge/AchievementPopupData.h"
#include "bridge/Communicator.h"
#include "engine/Engine.h"

class GSCommunicator {
public:
    static constexpr float kReconnectInterval = 0.1f;
    static constexpr int kAchievementCount = 10;

    static GSCommunicator* getInstance();
    virtual ~GSCommunicator();

    virtual bool getIsGameCenterLogin() const { return isGameCenterLogin; }
    virtual void setIsGameCenterLogin(bool v) { isGameCenterLogin = v; }

    static void addPopupMessage(const std::vector<AchievementPopupData>& messages);
    static void addAndroidIdx(const std::vector<std::string>& ids);
    static void reconnect();
    static void openLeaderboard();
    static void openAchievement();
    // The second number is accepted and ignored.
    static void submitScore(int score, int);
    // `index` names an entry of the registered identifiers (0..9); any other value is refused.
    static void unLockAchievements(int index);

    // The screens a ServiceAnswer event names, and its value: the screen with the answer (1 shown,
    // 0 not connected, -1 no answer).
    enum class Screen { Leaderboard = 1, Achievements = 2 };
    static constexpr int64_t kAnswerSpan = 4;
    static int64_t answerEvent(Screen screen, int answer) {
        return static_cast<int64_t>(screen) * kAnswerSpan + answer + 1;
    }
    // The answer an event's value holds; values no answer gives come out as no answer (-1).
    static int answerOf(int64_t event) {
        const int64_t answer = event % kAnswerSpan - 1;
        return answer >= -1 && answer <= 1 ? static_cast<int>(answer) : -1;
    }
    // Set, the service is not asked: `answer(screen)` gives the answer, and a screen is shown only
    // when it is 1 (a replay's, from its log). Null asks the service again.
    static void setAnswerSource(std::function<int(Screen)> answer);

    static const std::string& leaderboardId();
    static std::string classPath();
    const std::vector<AchievementPopupData>& getPopupMessages() const { return popupMessages; }
    const std::vector<std::string>& getAndroidIdx() const { return androidIdx; }
    // The node that owns the reconnect timers. It lives under the director's persistent root, so the
    // timers run on from one scene to the next, fades included.
    eng::Node* getTimerOwner() const { return timerOwner.get(); }

private:
    GSCommunicator();
    // A repeating reconnect under `name`; registering the same name again keeps one timer.
    void startReconnectTimer(const std::string& name);
    // The service's answer to `method` (a screen), noted in the run log.
    static int ask(Screen screen, const char* method, const std::vector<JavaArg>& args);

    std::vector<AchievementPopupData> popupMessages;
    std::vector<std::string> androidIdx;
    bool isGameCenterLogin = false;
    eng::RefPtr<eng::Node> timerOwner;
    std::function<int(Screen)> answerSource;
};
