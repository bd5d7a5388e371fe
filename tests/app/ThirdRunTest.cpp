// A player's third run, played headless through the driver over launches as a player plays them. The
// first launch plays run 1 to its game over; the second begins run 2 from the menu, changes the speed
// mode, the night mode and the element marks in the options and gives run 2 up; the third begins run 3
// from the menu with a seed from outside: dice bought, merged and upgraded, a lost wave taken back with
// One More, the launch closed between waves; the fourth resumes it and buys, upgrades and merges.
// Every log the store keeps, exported as a player would, verifies to exactly what the store holds.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "store/UserData.h"
#include "support/DriverRun.h"
#include "support/PlayScript.h"
#include "support/RecordedLog.h"
#include "support/Subprocess.h"

namespace {

constexpr const char* kRunSeed = "424242";
constexpr Point kPlay{621, 1878};
constexpr Point kSpawn{621, 435};
constexpr Point kOneMore{441, 1104};
constexpr Point kOptions{90, 1903};
constexpr Point kSpeedMode{936, 1404};
constexpr Point kNightMode{936, 1104};
constexpr Point kElementMark{936, 654};
constexpr Point kGiveUp{621, 804};
constexpr Point kUpgrade{188.857, 130};
// A saved run opens straight into the battle once the splash is gone; the menu comes up then too.
constexpr double kSplash = 2.5;
// A new run's battle is built, with its how-to up for a player whose best is a beginner's.
constexpr double kHowToUp = 5.0;
// Presses of the crash tests' player that end its first run, and no more.
constexpr int kFirstRunCycles = 19;
constexpr double kWaveSeconds = 40;
constexpr int kWavesBought = 4;
constexpr int kWavesUnbought = 6;

// Between waves of run 3: dice bought, every neighbouring pair dragged together, an upgrade.
void buyAndMerge(Script& s, int dice = 4) {
    for (int i = 0; i < dice; ++i, s.wait(0.1)) s.tap(kSpawn);
    for (int cell = 0; cell < 24; ++cell) {
        if (cell % 5 == 4) continue;
        s.drag(cellCentre(cell), cellCentre(cell + 1), 0.1);
        s.wait(0.25);
    }
    s.tap(kUpgrade);
    s.wait(0.2);
}

// Every die dragged onto every other cell: whatever two match, merge.
void mergeAll(Script& s) {
    for (int from = 0; from < 25; ++from) {
        for (int to = 0; to < 25; ++to) {
            if (to == from) continue;
            s.drag(cellCentre(from), cellCentre(to), 0.1);
            s.wait(0.25);
        }
    }
}

// A wave, long enough for its last enemy's walk, and One More pressed where its offer comes up.
void wave(Script& s) {
    s.tap(kPlay);
    s.wait(kWaveSeconds);
    s.tap(kOneMore);
    s.wait(3);
}

// The second launch: run 2 begun from the menu, its how-to closed, the options changed and the run
// given up.
std::string secondLaunch(double& end) {
    Script s;
    s.t = kSplash;
    s.tap(kPlay);
    s.t = kHowToUp;
    s.back();
    s.wait(1.0);
    s.tap(kOptions);
    s.wait(1.5);
    for (Point p : {kSpeedMode, kNightMode, kElementMark}) {
        s.tap(p);
        s.wait(0.5);
    }
    s.tap(kGiveUp);
    s.wait(3.0);
    end = s.t;
    return s.text;
}

// The third launch: run 3 from the menu, dice bought, merged and upgraded for a few waves, then waves
// with nothing bought, so that one is lost and taken back with One More; the launch ends some seconds
// after a wave, before the next starts.
std::string thirdLaunch(double& end) {
    Script s;
    s.t = kSplash;
    s.tap(kPlay);
    s.t = kHowToUp;
    s.back();
    s.wait(0.5);
    for (int i = 0; i < kWavesBought; ++i) {
        buyAndMerge(s);
        wave(s);
    }
    // With these seeds the sixth wave with nothing bought is lost, and taken back.
    for (int i = 0; i < kWavesUnbought; ++i) wave(s);
    end = s.t;
    return s.text;
}

// The fourth launch: run 3 resumed, an upgrade and dice bought and merged for its next wave.
std::string fourthLaunch(double& end) {
    Script s;
    s.t = kSplash + 1;
    s.tap(kUpgrade);
    s.wait(0.2);
    buyAndMerge(s, 8);
    mergeAll(s);
    end = s.t;
    return s.text;
}

int64_t setting(const std::string& store, const char* name) {
    StoreFile file(store);
    return file.number(std::string("select DATA from ") + UserData::kSystemTable + " where NAME = '" + name +
                       "'");
}

struct Exported {
    RunResult result;
    std::string bytes;
    eng::RunLog log;
};

Exported exportAndVerify(const TempDir& dir, const std::string& data, const char* slot) {
    Exported e;
    const std::string file = dir.file(std::string(slot) + ".log");
    const RunResult exported = runTalvex({"--data", data, "--export-log", slot, file}, dir.path());
    if (exported.status != 0) {
        e.result = exported;
        return e;
    }
    e.bytes = dir.read(std::string(slot) + ".log");
    std::string why;
    eng::RunLogReader::read(e.bytes, e.log, why);
    e.result = runTalvex({"--verify", file}, dir.path(), 300);
    return e;
}

RunResult launch(const TempDir& dir, const std::string& name, const std::string& script, double end,
                 std::vector<std::string> extra) {
    dir.write(name + ".txt", script);
    std::vector<std::string> args = {
        "--headless", "--data",    dir.file("data"), "--script", dir.file(name + ".txt"),
        "--seconds",  fmt(end + 1)};
    args.insert(args.end(), extra.begin(), extra.end());
    return runTalvex(args, dir.path(), 300);
}

std::string tail(const std::string& text) { return text.substr(text.size() > 2000 ? text.size() - 2000 : 0); }

TEST(ThirdRun, EveryLogTheStoreKeepsVerifiesToTheStoreAfterThreeRunsOverFourLaunches) {
    TempDir dir;
    const std::string data = dir.file("data");
    const std::string store = data + "/UserData.sqlite";
    double end = 0;
    std::string script = PlayScript::text(end, kFirstRunCycles);
    RunResult r = launch(dir, "first", script, end, {"--seed", "31"});
    ASSERT_EQ(r.status, 0) << tail(r.err);
    const int64_t best = setting(store, UserData::kBestStage);
    ASSERT_GT(best, 0) << "run 1 reached a best wave";
    ASSERT_EQ(setting(store, UserData::kNewGame), 1) << "run 1 is over";

    script = secondLaunch(end);
    r = launch(dir, "second", script, end, {"--seed", "12"});
    ASSERT_EQ(r.status, 0) << tail(r.err);
    EXPECT_EQ(setting(store, UserData::kSuperSpeedOn), 0) << "the speed mode was changed";
    EXPECT_EQ(setting(store, UserData::kNightMode), 1);
    EXPECT_EQ(setting(store, UserData::kElementMark), 1);

    script = thirdLaunch(end);
    r = launch(dir, "third", script, end, {"--seed", "13", "--run-seed", kRunSeed});
    ASSERT_EQ(r.status, 0) << tail(r.err);
    ASSERT_EQ(setting(store, UserData::kNewGame), 0) << "run 3 is in progress, closed between two waves";
    EXPECT_EQ(setting(store, UserData::kOneMore), 1) << "a lost wave was taken back with One More";

    script = fourthLaunch(end);
    r = launch(dir, "fourth", script, end, {"--seed", "14", "--dump", dir.file("fourth.json")});
    ASSERT_EQ(r.status, 0) << tail(r.err);
    EXPECT_NE(dir.read("fourth.json").find("sound/mix.mp3"), std::string::npos) << "dice were merged";
    {
        StoreFile file(store);
        const std::string record = std::string(" from ") + UserData::kGameRecordTable + " where ID = 0";
        EXPECT_GT(file.number("select SPAWNCNT" + record), 4) << "dice were bought";
        EXPECT_GT(file.number("select UPGRADE0" + record), 1) << "an upgrade was bought";
    }
    const Exported current = exportAndVerify(dir, data, "current");
    ASSERT_EQ(current.result.status, 0)
        << current.result.err.substr(current.result.err.size() > 2000 ? current.result.err.size() - 2000 : 0);
    EXPECT_NE(current.result.out.find("store " + storeDigestOf(store) + "\n"), std::string::npos)
        << current.result.out << " is not the store the fourth launch left, " << storeDigestOf(store);
    ASSERT_EQ(current.log.sessions.size(), 2u) << "run 3 was played in the third launch and the fourth";
    for (const eng::LogSession& session : current.log.sessions)
        EXPECT_EQ(session.externalSeed, std::stoull(kRunSeed)) << "every session names the run's seed";
    const std::string& start = current.log.sessions[0].start;
    EXPECT_EQ(start.rfind("run hidden ", 0), 0u) << "run 3's log begins as its battle is built";
    EXPECT_NE(start.find(std::string(UserData::kSuperSpeedOn) + "=0"), std::string::npos) << start;
    EXPECT_NE(start.find(std::string(UserData::kBestStage) + "=" + std::to_string(best)), std::string::npos)
        << "run 3 starts with run 1's best wave behind it";

    // A log that claims another seed from outside than its generator came from.
    eng::RunLog forged = current.log;
    for (eng::LogSession& session : forged.sessions) session.externalSeed += 1;
    const std::vector<uint8_t> forgedBytes = eng::RunLogWriter::encode(forged);
    dir.write("forged.log", std::string(forgedBytes.begin(), forgedBytes.end()));
    const RunResult refused = runTalvex({"--verify", dir.file("forged.log")}, dir.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("does not replay: a starting state the seed from outside does not give"),
              std::string::npos)
        << tail(refused.err);

    // Run 2, given up, is the last finished run; run 1 the best. Both verify.
    for (const char* slot : {"last", "best"}) {
        const Exported finished = exportAndVerify(dir, data, slot);
        EXPECT_EQ(finished.result.status, 0)
            << slot << ": "
            << finished.result.err.substr(
                   finished.result.err.size() > 1000 ? finished.result.err.size() - 1000 : 0);
        EXPECT_TRUE(finished.log.ended) << slot << "'s log names the run's end";
    }
}

}  // namespace
