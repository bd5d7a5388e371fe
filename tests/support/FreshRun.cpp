#include "support/FreshRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/runlog/RunLogReader.h"

namespace {

constexpr double kSpeed = 12;  // the fast button with the stored speed mode on
constexpr int kLastSpawnWave = 20;
constexpr int kLastMergeWave = 12;
constexpr Point kOneMore{441, 1104};  // the extra-chance offer's one-more button
constexpr double kUpgradeRowY = 130;
constexpr size_t kColours = 6;
constexpr int kRecordLimitSeconds = 600;

// The centre of the first visible button whose image starts with `prefix`.
bool findButton(const Json& dump, const std::string& prefix, Point& at) {
    for (const Json& b : dump["buttons"].items) {
        if (b["image"].string.rfind(prefix, 0) == 0 && b["visible"].boolean) {
            at = {b["x"].number, b["y"].number};
            return true;
        }
    }
    return false;
}

// The log, when it is the run given `runSeed`: its last checkpoint's wave and its build.
bool readRun(const std::string& bytes, uint64_t runSeed, FreshRun::Recording& r) {
    eng::RunLog log;
    std::string why;
    if (!eng::RunLogReader::read(bytes, log, why) || log.sessions.empty() ||
        log.sessions.front().externalSeed != runSeed)
        return false;
    for (const eng::LogSession& s : log.sessions)
        for (const eng::LogRecord& rec : s.records)
            if (const auto* c = std::get_if<eng::Checkpoint>(&rec)) r.wave = c->wave;
    r.log = bytes;
    r.commit = log.build.commit;
    return true;
}

}  // namespace

Script FreshRun::intoBattle() const {
    Script s;
    s.t = kSplash;
    s.tap(menuPlay);
    s.t = kBoardIn;
    s.back();
    return s;
}

const FreshRun& FreshRun::shared() {
    static const FreshRun* found = [] {
        static TempDir dir;
        auto* made = new FreshRun;
        EXPECT_TRUE(made->findControls(dir));
        return made;
    }();
    return *found;
}

bool FreshRun::findControls(const TempDir& dir) {
    RunResult menu = run(dir, "menu", "", kSplash);
    EXPECT_EQ(menu.status, 0) << menu.err;
    Json m = parseOrFail(dir.read("menu.json"));
    EXPECT_EQ(m["scene"].string, "MenuScene") << "a first launch opens the menu";
    if (!findButton(m, "texture/ui/playbtn", menuPlay)) {
        ADD_FAILURE() << "no play button on the menu";
        return false;
    }
    RunResult hud = run(dir, "hud", intoBattle().text, kBoardIn + 0.5);
    EXPECT_EQ(hud.status, 0) << hud.err;
    Json h = parseOrFail(dir.read("hud.json"));
    EXPECT_EQ(h["scene"].string, "GameScene");
    const bool found = findButton(h, "texture/ui/playbtn", start) &&
                       findButton(h, "texture/ui/spawnbtn", spawn) &&
                       findButton(h, "texture/ui/fastbtn", fast);
    EXPECT_TRUE(found) << "the HUD's start, spawn and fast buttons";
    upgrades.clear();
    for (const Json& b : h["buttons"].items) {
        if (std::fabs(b["y"].number - kUpgradeRowY) < 1) upgrades.push_back({b["x"].number, b["y"].number});
    }
    std::sort(upgrades.begin(), upgrades.end(), [](Point a, Point b) { return a.x < b.x; });
    EXPECT_EQ(upgrades.size(), kColours) << "one upgrade button per colour";
    return found && upgrades.size() == kColours;
}

// Before each wave it buys dice (through wave 20), tries every merge of neighbouring cells (through
// wave 12, while dice are few and mostly one-pip) and buys upgrades in every colour it can afford;
// then it starts the wave, holds the fast button until the wave must be over, and takes the extra
// chance if it is offered (a tap there otherwise lands on the board between two cells).
std::string FreshRun::strategy(int attempts, double& end) const {
    Script s = intoBattle();
    s.t = kBoardIn + 0.5;
    for (int wave = 1; wave <= attempts; ++wave) {
        if (wave <= kLastSpawnWave) {
            for (int i = 0; i < 4; ++i, s.wait(0.1)) s.tap(spawn);
        }
        if (wave <= kLastMergeWave) {
            for (int cell = 0; cell < 25; ++cell) {
                for (int next : {cell + 1, cell + 5}) {
                    if (next >= 25 || (next == cell + 1 && next % 5 == 0)) continue;
                    s.drag(cellCentre(cell), cellCentre(next), 0.1);
                    s.wait(0.25);
                }
            }
        }
        for (int round = 0; round < 3; ++round) {
            for (const Point& u : upgrades) s.tap(u), s.wait(0.1);
        }
        s.tap(start);
        s.wait(0.2);
        s.down(fast);
        s.wait((wave + 17.0) / kSpeed + 0.5);  // spawning, then the walk of the last enemy
        s.up(fast);
        s.wait(0.1);
        s.tap(kOneMore);
        s.wait(2.9);  // the clear with its save and band, or the offer and the 1.5 s before play
    }
    end = s.t + 0.2;
    return s.text;
}

RunResult FreshRun::run(const TempDir& dir, const std::string& name, const std::string& script,
                        double seconds, const std::vector<std::string>& extra) const {
    dir.write(name + ".txt", script);
    std::vector<std::string> args = {"--headless",
                                     "--data",
                                     dir.file(name + "-data"),
                                     "--seed",
                                     kSeed,
                                     "--seconds",
                                     fmt(seconds),
                                     "--script",
                                     dir.file(name + ".txt"),
                                     "--dump",
                                     dir.file(name + ".json")};
    args.insert(args.end(), extra.begin(), extra.end());
    return runTalvex(args, dir.path(), kRecordLimitSeconds);
}

FreshRun::Recording FreshRun::record(const TempDir& dir, const std::string& name, uint64_t runSeed,
                                     int attempts) const {
    Recording r;
    double end = 0;
    const std::string script = strategy(attempts, end);
    r.result = run(dir, name, script, end, {"--run-seed", std::to_string(runSeed)});
    if (r.result.status != 0) return r;
    // A run lost goes on through the result scene and the menu into a run of no seed from outside.
    for (const char* slot : {"current", "last"}) {
        const std::string file = dir.file(name + ".log");
        const RunResult exported =
            runTalvex({"--data", dir.file(name + "-data"), "--export-log", slot, file}, dir.path());
        if (exported.status != 0) continue;
        if (readRun(dir.read(name + ".log"), runSeed, r)) break;
    }
    return r;
}
