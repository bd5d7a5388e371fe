// The stand-in's game service end to end through the driver: a board of red dice and a cleared
// ninth wave unlock their achievements with the date the driver's clock gives, and the unlocks and
// the best wave are there with those dates after the game is launched again on a later day.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "engine/Engine.h"
#include "model/DiceData.h"
#include "model/ProgressData.h"
#include "store/UserData.h"
#include "support/DriverRun.h"
#include "support/FreshGame.h"

namespace {

using testing::Contains;
using testing::Not;

// 2027-01-02 12:00 and 2027-03-04 12:00 UTC.
constexpr const char* kJan2 = "1798891200";
constexpr const char* kMar4 = "1804161600";

class ServiceFlowTest : public testing::Test {
protected:
    void SetUp() override {
        // Dates are shown in the player's time zone; the driver inherits this one.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    void run(const std::string& script, double seconds, const char* clock) {
        dir.write("script.txt", script);
        RunResult r =
            runTalvex({"--headless", "--data", dir.file("data"), "--script", dir.file("script.txt"), "--dump",
                       dir.file("end.json"), "--seed", "5", "--seconds", fmt(seconds), "--clock", clock},
                      dir.path());
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.status, 0) << r.err;
    }

    Json dump(const std::string& name) { return parseOrFail(dir.read(name)); }

    static std::vector<std::string> labels(const Json& d) {
        std::vector<std::string> out;
        for (const Json& l : d["labels"].items)
            if (l["visible"].boolean) out.push_back(l["text"].string);
        return out;
    }

    // A run in progress on wave 9 whose board is 25 red dice of six pips: 20 red dice on one board,
    // and strong enough to clear the wave.
    void plantRedBoardOnWaveNine() {
        ASSERT_TRUE(eng::Files::setWritableDir(dir.file("data")));
        UserData* store = returningPlayerStore();
        ProgressData progress(9, 0, 1);
        store->setGameRecrodProgressData(UserData::kRecordSlot, &progress);
        DiceData red(true, 0, 6);
        for (int cell = 0; cell < 25; ++cell) store->setGameRecrodDiceData(UserData::kRecordSlot, cell, &red);
    }

    // The next launch shows the menu: the run is over, the service's own file is left as it was.
    void endTheRun() {
        ASSERT_TRUE(eng::Files::setWritableDir(dir.file("data")));
        UserData::getInstance()->setSystemDataTable(UserData::kNewGame, 1);
    }

    TempDir dir;
};

TEST_F(ServiceFlowTest, UnlocksAndBestsKeepTheirDatesAcrossARelaunch) {
    plantRedBoardOnWaveNine();
    // The saved board is placed under the splash; the wave starts at 2.5 s and is long over by 40 s.
    run("2.5 tap 621 1878\n2.6 dump banner.json\n40 quit\n", 41, kJan2);
    EXPECT_THAT(labels(dump("banner.json")), Contains("Own 20 Red dice"));
    Json end = dump("end.json");
    ASSERT_EQ(end["game"]["stageNum"].number, 10);

    endTheRun();
    std::string script =
        "2.5 tap 822.67 160\n3 dump achievements.json\n3.1 back\n3.5 tap 621 160\n4 dump "
        "leaderboard.json\n4.1 quit\n";
    run(script, 5, kMar4);
    std::vector<std::string> shown = labels(dump("achievements.json"));
    ASSERT_THAT(shown, Contains("Achievements"));
    // Entries 0 and 4 on the first day, the rest locked.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Unlocked 2027-01-02"), 2);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Locked"), 8);
    EXPECT_THAT(shown, Contains("Wave 10 / 10"));
    EXPECT_THAT(shown, Not(Contains(testing::HasSubstr("2027-03-04"))));

    // The leaderboard button submitted the stored best first: a best the service had not seen, today.
    shown = labels(dump("leaderboard.json"));
    EXPECT_THAT(shown, Not(Contains("Achievements")));
    EXPECT_THAT(shown, Contains("Wave 25"));
    EXPECT_THAT(shown, Contains("2027-03-04"));
}

}  // namespace
