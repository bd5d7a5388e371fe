// The scenes end to end through the headless driver (build/talvex --headless): a fresh launch, a start,
// a saved run resumed after the splash, a lost run with and without the extra chance, the result and
// home, all with taps and checked on the dump and on the data folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Engine.h"
#include "model/ProgressData.h"
#include "store/UserData.h"
#include "support/DriverRun.h"

namespace {

class DriverFlowTest : public testing::Test {
protected:
    // Runs the driver on the data folder `data` with `script` (lines "TIME COMMAND ..."); the dump
    // written at the end and any script dumps stay in the scratch folder.
    void run(const std::string& data, const std::string& script, double seconds) {
        dir.write("script.txt", script);
        RunResult r = runScripted({.data = dir.file(data),
                                   .script = dir.file("script.txt"),
                                   .dump = dir.file("end.json"),
                                   .seed = "11",
                                   .seconds = seconds},
                                  dir.path());
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.status, 0) << r.err;
    }

    Json dump(const std::string& name) {
        SCOPED_TRACE(name);
        return parseOrFail(dir.read(name));
    }

    static std::vector<std::string> labels(const Json& d) {
        std::vector<std::string> out;
        for (const Json& l : d["labels"].items)
            if (l["visible"].boolean) out.push_back(l["text"].string);
        return out;
    }

    static Point button(const Json& d, const std::string& image) {
        for (const Json& b : d["buttons"].items)
            if (b["image"].string == image) return {b["x"].number, b["y"].number};
        ADD_FAILURE() << "no button " << image << " in scene " << d["scene"].string;
        return {};
    }

    static std::vector<const Json*> javaCalls(const Json& d, const std::string& method) {
        std::vector<const Json*> out;
        for (const Json& c : d["java"].items)
            if (c["method"].string == method) out.push_back(&c);
        return out;
    }

    // The store of `data` as the game would find it: a run in progress on `stage`, with no dice, a
    // best wave that skips the beginner's how-to page, and the rating question already asked.
    void saveRunOnWave(const std::string& data, int64_t stage) {
        ASSERT_TRUE(eng::Files::setWritableDir(dir.file(data)));
        UserData* store = UserData::getInstance();
        store->generateSystemData();
        store->generateGameRecordDataTable();
        store->setSystemDataTable(UserData::kNewGame, 0);
        store->setSystemDataTable(UserData::kBestStage, 25);
        store->setSystemDataTable(UserData::kRateRate, 0);
        ProgressData progress(stage, 0, 1);
        store->setGameRecrodProgressData(UserData::kRecordSlot, &progress);
    }

    int64_t storedBest(const std::string& data) {
        eng::Files::setWritableDir(dir.file(data));
        return UserData::getInstance()->getSystemData(UserData::kBestStage);
    }

    static constexpr const char* kOneMore = "texture/ui/onemorebtn.png";

    static bool hasButton(const Json& d, const std::string& image) {
        for (const Json& b : d["buttons"].items)
            if (b["image"].string == image && b["visible"].boolean) return true;
        return false;
    }

    // Runs `script` with a dump every second from 4 s on, named "<data>-<second>.json"; the first
    // second whose dump satisfies `found`, or -1.
    double firstSecond(const std::string& data, const std::string& script, double seconds,
                       const std::function<bool(const Json&)>& found) {
        std::string all = script;
        for (int t = 4; t < seconds; ++t)
            all += std::to_string(t) + " dump " + data + "-" + std::to_string(t) + ".json\n";
        run(data, all, seconds);
        for (int t = 4; t < seconds; ++t)
            if (found(dump(data + "-" + std::to_string(t) + ".json"))) return t;
        return -1;
    }

    TempDir dir;
};

TEST_F(DriverFlowTest, AFreshLaunchShowsTheSplashThenTheMenuAndStartBeginsABattleWithOneDie) {
    run("fresh", "1.5 dump splash.json\n2.5 dump menu.json\n", 2.6);
    Json splash = dump("splash.json");
    EXPECT_EQ(splash["scene"].string, "MenuScene");
    EXPECT_THAT(labels(splash), testing::Not(testing::Contains("Top Wave 0")));
    Json menu = dump("menu.json");
    EXPECT_EQ(menu["scene"].string, "MenuScene");
    EXPECT_THAT(labels(menu), testing::Contains("Top Wave 0"));
    EXPECT_THAT(labels(menu), testing::Contains("Start"));
    EXPECT_THAT(labels(menu), testing::Not(testing::Contains(testing::StartsWith("Wave "))));
    auto reconnects = javaCalls(menu, "reconnect");
    ASSERT_EQ(reconnects.size(), 1u);
    EXPECT_NEAR((*reconnects[0])["t"].number, 1.0, 0.05);
    EXPECT_EQ((*reconnects[0])["class"].string, "com/hollin/talvex/GSCommunicator");

    Point start = button(menu, "texture/ui/playbtn.png");
    run("fresh-start", tapLine(2.5, start) + "3.5 dump battle.json\n", 3.6);
    Json battle = dump("battle.json");
    EXPECT_EQ(battle["scene"].string, "GameScene");
    EXPECT_EQ(battle["board"].size(), 1u);
    EXPECT_EQ(javaCalls(battle, "reconnect").size(), 1u);
}

TEST_F(DriverFlowTest, TheBackKeyOnTheMenuGoesToTheJavaSideAndEndsTheRun) {
    run("back", "2.5 back\n", 10);
    Json end = dump("end.json");
    EXPECT_EQ(javaCalls(end, "onBackKey").size(), 1u);
    EXPECT_LT(end["time"].number, 3.0) << "the stand-in of the Java side quits";
}

TEST_F(DriverFlowTest, TheHiddenStartShowsItsToastAndPlacesTwoDice) {
    run("hidden", tapLine(2.5, {1235, 435}) + "2.7 dump toast.json\n3.5 dump battle.json\n", 3.6);
    Json toast = dump("toast.json");
    auto toasts = javaCalls(toast, "onToast");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ((*toasts[0])["args"][0].string, "Hidden Start !");
    EXPECT_THAT(labels(toast), testing::Contains("Hidden Start !"));
    Json battle = dump("battle.json");
    EXPECT_EQ(battle["scene"].string, "GameScene");
    EXPECT_EQ(battle["board"].size(), 2u);
}

struct LossCase {
    const char* name;
    bool takeExtraChance;
};

class DriverLossTest : public DriverFlowTest, public testing::WithParamInterface<LossCase> {};

TEST_P(DriverLossTest, ASavedRunResumesAndItsLossEndsOnTheResultThenHome) {
    const int64_t stage = 30;
    saveRunOnWave("resume", stage);
    run("resume", "2.5 dump battle.json\n", 2.6);
    Json battle = dump("battle.json");
    ASSERT_EQ(battle["scene"].string, "GameScene") << "a saved run goes straight to the battle";
    EXPECT_EQ(battle["game"]["stageNum"].number, stage);
    Point hudStart = button(battle, "texture/ui/playbtn.png");

    // Seeded runs repeat exactly, so each run below replays the one before and goes one step further.
    // Step 1: the wave starts and no die stops the enemies; when is the extra chance offered?
    std::string script = tapLine(3.0, hudStart);
    saveRunOnWave("offer", stage);
    double offerAt = firstSecond("offer", script, 90, [](const Json& d) { return hasButton(d, kOneMore); });
    ASSERT_GT(offerAt, 0) << "the wave was never lost";

    // Step 2: take or decline the chance; a second loss (or the decline) ends the run.
    if (GetParam().takeExtraChance) {
        script += tapLine(offerAt + 0.5, {441, 1104}) + tapLine(offerAt + 2.5, hudStart);
    } else {
        script += tapLine(offerAt + 0.5, {801, 1104});
    }
    saveRunOnWave("loss", stage);
    double resultAt = firstSecond("loss", script, offerAt + 90,
                                  [](const Json& d) { return d["scene"].string == "ResultScene"; });
    ASSERT_GT(resultAt, 0) << "the run never reached the result scene";
    if (GetParam().takeExtraChance) {
        EXPECT_GT(resultAt, offerAt + 4) << "the wave was played again";
    }

    Json result = dump("loss-" + std::to_string(static_cast<int>(resultAt) + 1) + ".json");
    EXPECT_THAT(labels(result), testing::Contains("Wave 30"));
    EXPECT_THAT(labels(result), testing::Contains("Top Wave 30"));
    EXPECT_THAT(labels(result), testing::Contains("Result"));
    auto submits = javaCalls(result, "submitScore");
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ((*submits[0])["args"][1].number, 30);
    EXPECT_EQ(storedBest("loss"), 30);

    // Step 3: home, pressed twice, once the result has faded in.
    Point home = button(result, "texture/ui/homebtn.png");
    script += tapLine(resultAt + 1.5, home) + tapLine(resultAt + 1.7, home);
    saveRunOnWave("home", stage);
    run("home", script + std::to_string(resultAt + 4) + " dump home.json\n", resultAt + 4.1);
    Json menu = dump("home.json");
    EXPECT_EQ(menu["scene"].string, "MenuScene");
    EXPECT_THAT(labels(menu), testing::Contains("Top Wave 30"));
    EXPECT_THAT(labels(menu), testing::Not(testing::Contains(testing::StartsWith("Wave "))));
    EXPECT_EQ(javaCalls(menu, "reconnect").size(), 1u) << "no second splash";
    EXPECT_EQ(storedBest("home"), 30);
}

INSTANTIATE_TEST_SUITE_P(ExtraChance, DriverLossTest,
                         testing::Values(LossCase{"Taken", true}, LossCase{"Declined", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
