// Every button of every scene, pressed through the headless driver as a player would, from a first
// launch and from a returning player's run that is about to be lost: the walk taps each button it
// finds on the screen, one more tap per run, and lists what it pressed. It fails when a button the
// game has was never reached, and when any text shown, toast raised or address opened holds a
// placeholder (an identifier left unset, an example address, an app-store address off Android).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <regex>
#include <set>

#include "bridge/DeviceCommunicator.h"
#include "engine/Engine.h"
#include "model/AssetCatalogue.h"
#include "model/ProgressData.h"
#include "store/UserData.h"
#include "support/DriverRun.h"
#include "support/FreshGame.h"

namespace {

// After a tap, long enough for any scene change (1.5 s) and fade-in (1 s) to end.
constexpr double kTapWait = 2.6;
// A wave running with nothing to stop it is lost well within this.
constexpr double kWaveWait = 45;
constexpr double kSplashEnd = 2.5;
// Far more than the game has; a walk that needs more has lost its way.
constexpr size_t kMostRuns = 160;

// One step of a path: a tap, or waiting for the running wave to end.
struct Step {
    bool wait = false;
    Point at;
    std::string what;  // "GameScene texture/ui/playbtn.png (621, 1878)"
};

struct StartState {
    const char* name;
    bool returning;  // a saved run on wave 30 with an empty board, else a first launch
};

class ButtonWalkTest : public testing::Test {
protected:
    struct Walk {
        std::map<std::string, std::string> pressed;  // button -> the path that pressed it
        std::set<std::string> queued;
        std::set<std::string> imagesSeen;
    };

    Walk walk(const StartState& start);

    // The dump after `path`, replayed from the start state on a fresh data folder.
    Json play(const std::vector<Step>& path) {
        std::string data = dir.file("run" + std::to_string(runs++));
        plant(data);
        double t = kSplashEnd;
        std::string script;
        for (const Step& s : path) {
            if (s.wait) {
                t += kWaveWait;
                continue;
            }
            script += tapLine(t, s.at);
            t += kTapWait;
        }
        script += fmt(t) + " dump walk.json\n";
        dir.write("walk.txt", script);
        RunResult r = runScripted({.data = data,
                                   .script = dir.file("walk.txt"),
                                   .dump = dir.file("end.json"),
                                   .seed = "3",
                                   .seconds = t + 0.1},
                                  dir.path());
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, 0) << r.err;
        return parseOrFail(dir.read("walk.json"));
    }

    void plant(const std::string& data) {
        if (!start.returning) return;
        ASSERT_TRUE(eng::Files::setWritableDir(data));
        UserData* store = returningPlayerStore();
        ProgressData progress(30, 0, 1);
        store->setGameRecrodProgressData(UserData::kRecordSlot, &progress);
    }

    static std::string key(const std::string& scene, const Json& b) {
        char at[64];
        std::snprintf(at, sizeof at, " (%.0f, %.0f)", b["x"].number, b["y"].number);
        return scene + " " + b["image"].string + at;
    }

    static bool onScreen(const Json& b) {
        double x = b["x"].number, y = b["y"].number;
        return b["visible"].boolean && b["enabled"].boolean && x >= 0 && x <= 1242 && y >= 0 && y <= 2208;
    }

    // Every text the player was shown or sent off in this dump.
    static std::vector<std::string> outward(const Json& d) {
        std::vector<std::string> out;
        for (const Json& l : d["labels"].items)
            if (l["visible"].boolean) out.push_back("text: " + l["text"].string);
        for (const Json& c : d["java"].items) {
            const std::string& m = c["method"].string;
            if ((m == "goUrlLink" || m == "onToast") && !c["args"].items.empty())
                out.push_back(m + ": " + c["args"][0].string);
        }
        return out;
    }

    TempDir dir;
    int runs = 0;
    StartState start{};
};

ButtonWalkTest::Walk ButtonWalkTest::walk(const StartState& from) {
    start = from;
    runs = 0;
    // An unset identifier, an example domain, a store address (this is not Android).
    const std::regex placeholder("unset|example\\.(com|org|net)|market:|placeholder", std::regex::icase);
    Walk w;
    std::deque<std::vector<Step>> queue{{}};
    while (!queue.empty() && static_cast<size_t>(runs) < kMostRuns) {
        std::vector<Step> path = queue.front();
        queue.pop_front();
        Json d = play(path);
        if (!path.empty() && !path.back().wait) {
            std::string how;
            for (const Step& s : path) how += (how.empty() ? "" : " > ") + (s.wait ? "wait" : s.what);
            w.pressed[path.back().what] = how;
        }
        for (const std::string& text : outward(d))
            EXPECT_FALSE(std::regex_search(text, placeholder))
                << text << " after " << path.size() << " steps";
        const std::string scene = d["scene"].string;
        for (const Json& b : d["buttons"].items) {
            if (!onScreen(b)) continue;
            w.imagesSeen.insert(b["image"].string);
            std::string k = key(scene, b);
            if (!w.queued.insert(k).second) continue;
            std::vector<Step> next = path;
            next.push_back({false, {b["x"].number, b["y"].number}, k});
            queue.push_back(next);
        }
        // A wave that nothing stops: the next state is its end.
        if (d["game"]["isWave"].boolean && scene == "GameScene" && (path.empty() || !path.back().wait)) {
            std::vector<Step> next = path;
            next.push_back({true, {}, "wait"});
            queue.push_back(next);
        }
    }
    EXPECT_TRUE(queue.empty()) << "the walk needed more than " << kMostRuns << " runs";
    return w;
}

TEST_F(ButtonWalkTest, EveryButtonIsReachedAndNothingShownIsAPlaceholder) {
    std::set<std::string> imagesSeen;
    for (const StartState& from :
         {StartState{"a first launch", false}, StartState{"a returning player", true}}) {
        SCOPED_TRACE(from.name);
        Walk w = walk(from);
        std::printf("From %s, %zu buttons pressed:\n", from.name, w.pressed.size());
        for (const auto& [what, how] : w.pressed)
            std::printf("  %s\n      via %s\n", what.c_str(), how.c_str());
        // Every button found was pressed.
        for (const std::string& k : w.queued) EXPECT_TRUE(w.pressed.count(k)) << "never pressed: " << k;
        imagesSeen.insert(w.imagesSeen.begin(), w.imagesSeen.end());
    }

    // Together the walks reach every button the game draws, but those a platform without the page
    // behind them never shows.
    std::set<std::string> absent;
    if (!DeviceCommunicator::hasSocialUrl()) absent.insert("texture/menu/facebookbtn.png");
    if (!DeviceCommunicator::hasStoreUrl()) {
        absent.insert("texture/share/yesbtn.png");
        absent.insert("texture/share/nobtn.png");
    }
    const std::vector<std::string>& names = AssetCatalogue::names();
    const std::set<std::string> catalogue(names.begin(), names.end());
    int buttons = 0;
    for (const std::string& name : names) {
        // A button is an image with its pressed form beside it; a switch may show either.
        if (name.size() < 6 || name.compare(name.size() - 6, 6, "_s.png") != 0) continue;
        std::string normal = name.substr(0, name.size() - 6) + ".png";
        if (!catalogue.count(normal)) continue;  // a pressed look for images of other uses
        ++buttons;
        if (absent.count(normal)) continue;
        EXPECT_TRUE(imagesSeen.count(normal) || imagesSeen.count(name)) << "never reached: " << normal;
    }
    EXPECT_GT(buttons, 20);
}

}  // namespace
