// The scenes end to end through the headless driver (build/talvex --headless): a fresh launch, a start,
// a saved run resumed after the splash, a lost run with and without the extra chance, the result and
// home, the how-to page holding every tap and the extra-chance buttons waiting for their fade-in, all
// with taps and checked on the dump and on the data folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Engine.h"
#include "model/ProgressData.h"
#include "store/UserData.h"
#include "support/CaseName.h"
#include "support/DriverRun.h"
#include "support/FreshGame.h"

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
        UserData* store = returningPlayerStore();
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

struct BackCase {
    const char* name;
    const char* script;
    size_t backs;   // onBackKey calls that reached the Java side
    double endsBy;  // engine time the run ends by; 10 when it did not quit
};

TEST_F(DriverFlowTest, TheBackKeyOnTheMenuQuitsOnlyOnASecondPressWithinTwoSeconds) {
    const std::vector<BackCase> cases = {
        {"once", "2.5 back\n3.0 dump once.json\n", 1, 10},
        {"twice", "2.5 back\n3.5 back\n", 2, 3.6},
        {"too-late", "2.5 back\n4.7 back\n", 2, 10},
        {"again-after", "2.5 back\n4.7 back\n6.0 back\n", 3, 6.1},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.name, c.script, 10);
        Json end = dump("end.json");
        EXPECT_EQ(javaCalls(end, "onBackKey").size(), c.backs);
        if (c.endsBy < 10)
            EXPECT_LT(end["time"].number, c.endsBy) << "the stand-in of the Java side quits";
        else
            EXPECT_GE(end["time"].number, 9.9) << "one press only says how to quit";
    }
    Json once = dump("once.json");
    EXPECT_EQ(once["scene"].string, "MenuScene");
    EXPECT_THAT(labels(once), testing::Contains("Press back again to quit"));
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

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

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
                         testing::Values(LossCase{"Taken", true}, LossCase{"Declined", false}), CaseName());

// Every tap the player could aim at a button beneath the how-to page, opened either way, is held by the
// page: no click, no change of scene, state or store; its close button still works.
struct HowToCase {
    const char* name;
    // The script that brings the page up, from a fresh launch.
    const char* opening;
    // The play state the close button returns to.
    double closedState;
};

class DriverHowToTest : public DriverFlowTest, public testing::WithParamInterface<HowToCase> {
public:
    static constexpr const char* kClose = "texture/howto/xbtn.png";

    // The sound starts of `path` after `t`.
    static int soundsAfter(const Json& d, const std::string& path, double t) {
        int n = 0;
        for (const Json& s : d["sounds"].items)
            if (s["path"].string == path && s["t"].number > t) ++n;
        return n;
    }

    // The centre of every visible button on the screen but the page's own close button.
    static std::vector<Point> buttonsBeneath(const Json& d) {
        std::vector<Point> out;
        for (const Json& b : d["buttons"].items) {
            const double x = b["x"].number, y = b["y"].number;
            const bool onScreen = x > 0 && x < 1242 && y > 0 && y < 2208;
            if (b["visible"].boolean && onScreen && b["image"].string != kClose) out.push_back({x, y});
        }
        return out;
    }
};

TEST_P(DriverHowToTest, TapsOnThePageNeverReachWhatLiesBeneath) {
    const std::string opening = GetParam().opening;
    run("open", opening + "6.9 dump open.json\n", 7.0);
    Json open = dump("open.json");
    ASSERT_EQ(open["scene"].string, "GameScene");
    ASSERT_TRUE(hasButton(open, kClose)) << "the how-to page is not up";
    ASSERT_EQ(open["game"]["playState"].number, 0);

    std::vector<Point> beneath = buttonsBeneath(open);
    // The spots a new player hits first, and the board.
    beneath.insert(beneath.end(), {{621, 435}, {90, 1903}, {621, 1104}, cellCentre(12)});
    ASSERT_GE(beneath.size(), 10u) << "the buttons of the battle are missing from the dump";
    Script s;
    s.t = 7.0;
    for (const Point& p : beneath) {
        s.tap(p);
        s.wait(0.15);
    }
    s.dump("held.json");
    s.wait(0.1);
    const double closeAt = s.t;
    s.tap(button(open, kClose));
    s.wait(0.5);
    s.dump("closed.json");
    run("taps", opening + s.text, s.t + 0.1);

    Json held = dump("held.json");
    EXPECT_EQ(held["scene"].string, "GameScene");
    EXPECT_EQ(soundsAfter(held, "sound/btn.mp3", 6.9), 0) << "a tap on the page clicked a button beneath";
    EXPECT_EQ(held["game"]["playState"].number, 0);
    EXPECT_EQ(held["game"]["coin"].number, open["game"]["coin"].number);
    EXPECT_EQ(held["game"]["diceSpawnCnt"].number, open["game"]["diceSpawnCnt"].number);
    EXPECT_EQ(held["game"]["isWave"].boolean, false);
    EXPECT_EQ(held["board"].size(), open["board"].size());
    StoreFile store(dir.file("taps/UserData.sqlite"));
    for (const char* key : {"BBAGGGG", "NIDASDWE", "SUPERSPEEDON", "NEWGAMEMAN"}) {
        EXPECT_EQ(store.number(std::string("select DATA from JINGUENMAN where NAME = '") + key + "'"),
                  StoreFile(dir.file("open/UserData.sqlite"))
                      .number(std::string("select DATA from JINGUENMAN where NAME = '") + key + "'"))
            << key << " changed under the page";
    }

    Json closed = dump("closed.json");
    EXPECT_EQ(soundsAfter(closed, "sound/btn.mp3", closeAt - 0.01), 1) << "the close button clicks once";
    EXPECT_EQ(closed["game"]["playState"].number, GetParam().closedState);
}

INSTANTIATE_TEST_SUITE_P(
    Openings, DriverHowToTest,
    testing::Values(
        // A first run opens the page by itself.
        HowToCase{"NewRun", "2.5 tap 621 1878\n", 1},
        // The page closed, the options view, its how-to button.
        HowToCase{"Options", "2.5 tap 621 1878\n4.0 tap 621 1948\n4.8 tap 90 1903\n5.8 tap 135 1897\n", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverFlowTest, TheExtraChanceButtonsIgnoreTapsUntilTheyAreFullyShown) {
    const int64_t stage = 30;
    saveRunOnWave("offer", stage);
    const std::string start = "3.0 tap 621 1878\n";
    const double offerAt =
        firstSecond("offer", start, 90, [](const Json& d) { return hasButton(d, kOneMore); });
    ASSERT_GT(offerAt, 0) << "the wave was never lost";

    // The frame the offer appears, to a twentieth of a second.
    std::string fine = start;
    for (int i = 0; i <= 20; ++i)
        fine += fmt(offerAt - 1 + i * 0.05) + " dump fine-" + std::to_string(i) + ".json\n";
    saveRunOnWave("fine", stage);
    run("fine", fine, offerAt + 0.1);
    double shownAt = -1;
    for (int i = 0; i <= 20 && shownAt < 0; ++i)
        if (hasButton(dump("fine-" + std::to_string(i) + ".json"), kOneMore))
            shownAt = offerAt - 1 + i * 0.05;
    ASSERT_GT(shownAt, 0);

    // Both buttons tapped while they fade in, then End once it is whole.
    std::string script = start + tapLine(shownAt + 0.05, {801, 1104}) + tapLine(shownAt + 0.3, {441, 1104}) +
                         tapLine(shownAt + 0.7, {801, 1104}) + fmt(shownAt + 0.9) + " dump fading.json\n" +
                         tapLine(shownAt + 1.2, {801, 1104}) + fmt(shownAt + 3.5) + " dump after.json\n";
    saveRunOnWave("taps", stage);
    run("taps", script, shownAt + 3.6);
    Json fading = dump("fading.json");
    EXPECT_EQ(fading["scene"].string, "GameScene");
    EXPECT_TRUE(hasButton(fading, kOneMore)) << "a tap during the fade-in answered the offer";
    EXPECT_EQ(fading["game"]["playState"].number, 0);
    for (const Json& s : fading["sounds"].items) EXPECT_NE(s["path"].string, "sound/gameover.mp3");
    EXPECT_EQ(dump("after.json")["scene"].string, "ResultScene") << "End did not act once fully shown";
}

}  // namespace
