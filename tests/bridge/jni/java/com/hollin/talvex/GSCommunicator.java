package com.hollin.talvex;

/**
 * Test stand-in of the game service: records every call; the open methods answer what the test set
 * (non-zero: shown, 0: cannot be shown), and one call can be made to throw.
 */
public final class GSCommunicator {
    private static int leaderboardAnswer = 1;
    private static int achievementsAnswer = 1;
    private static boolean throwNext = false;

    private GSCommunicator() {}

    public static void setAnswers(int leaderboard, int achievements) {
        leaderboardAnswer = leaderboard;
        achievementsAnswer = achievements;
    }

    public static void throwOnNextCall() {
        throwNext = true;
    }

    private static void maybeThrow() {
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("test: the service failed");
        }
    }

    public static void reconnect() {
        JavaSideRecord.add("reconnect");
    }

    public static int openLeaderBoard(String leaderboardId) {
        JavaSideRecord.add("openLeaderBoard", leaderboardId);
        maybeThrow();
        return leaderboardAnswer;
    }

    public static int openAchievements() {
        JavaSideRecord.add("openAchievements");
        maybeThrow();
        return achievementsAnswer;
    }

    public static void submitScore(String leaderboardId, int score) {
        JavaSideRecord.add("submitScore", leaderboardId, Integer.toString(score));
        maybeThrow();
    }

    public static void unLockAchievements(String achievementId) {
        JavaSideRecord.add("unLockAchievements", achievementId);
    }
}
