// The stand-in's game service, the host's part that the platform's service plays on a phone: a
// leaderboard of this device's best waves and the ten achievements, each with its date, kept in a file
// of their own in the writable directory (ServiceRecord) and written whole at every change. Its two
// screens are drawn by our engine (AchievementsScreen, LeaderboardScreen); a first unlock shows a
// short banner during play (UnlockBanner). Like the real service it opens its screens only once
// connected, which the first reconnect does.
#pragma once

#include <string>

#include "bridge/native/ServiceRecord.h"
#include "bridge/scores/ScoresClient.h"

class NativeGameService {
public:
    static constexpr const char* kFileName = "gameservice.txt";

    static void reconnect();
    static bool isConnected();
    // Tests: forget the connection (as after a process start).
    static void setConnected(bool connected);

    // 1 when the screen was shown, 0 when the service is not connected.
    static int openLeaderBoard(const std::string& leaderboardId);
    static int openAchievements();
    // Keeps the submitted wave, dated, when it beats the kept best.
    static void submitScore(const std::string& leaderboardId, int score);
    // Unlocks once, dated, with a banner; repeats change and show nothing.
    static void unLockAchievements(const std::string& achievementId);

    static ServiceRecord load();
    // The catalogue index named by a service identifier or a catalogue name; -1 when none.
    static int achievementIndex(const std::string& idOrName);
    // The highest wave known: the kept and the stored best, and the saved run in progress.
    static int highestWave(const ServiceRecord& record);
    // Closes the screen that is up; false when none was.
    static bool closeScreen();

    // The leaderboard's two tabs: this device's bests, and the scores service's board.
    static void showDeviceBoard();
    static void showGlobalBoard(ScoresClient::Period period);

private:
    static void save(const ServiceRecord& record);
    static std::string filePath();
};
