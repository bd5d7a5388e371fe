// The stand-in's game service: a local leaderboard of one best score and a set of unlocked
// achievements, kept in a small file in the writable directory so they outlive the process. Opening
// the leaderboard or the achievements shows what is kept as a toast. Like the real service it opens
// its screens only once connected, which the first reconnect does.
//
// The file holds one entry a line: "best N" and "unlocked ID".
#pragma once

#include <set>
#include <string>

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
    // Keeps the higher of the kept and the submitted score.
    static void submitScore(const std::string& leaderboardId, int score);
    // Repeats are harmless: an unlocked achievement stays unlocked once.
    static void unLockAchievements(const std::string& achievementId);

    struct Record {
        bool hasBest = false;
        int best = 0;
        std::set<std::string> unlocked;
    };
    static Record load();

private:
    static void save(const Record& record);
    static std::string filePath();
};
