// Runs played by the game, submitted to a service started here and verified by the build's own
// verifier (`talvex --verify`, as the service runs it: its own process, under limits): a run that
// replays to its claim is listed and can be watched, one that does not is kept with the verifier's
// reason and never listed, and the boards rank each player's best, ties to the run verified first,
// the week turning on Monday 00:00 UTC.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "engine/runlog/OfflineSeed.h"
#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "server/ScoresTestService.h"
#include "support/MidGameRun.h"

namespace {

// One run recorded by the game for every case. The game does not yet take a seed from the service,
// so each submission sets its run's seed into the log, as a future recorder will write it.
struct Recorded {
    TempDir dir;
    eng::RunLog log;
    uint32_t wave = 0;
};

const Recorded& recorded() {
    static Recorded* r = [] {
        auto* made = new Recorded;
        const std::string data = made->dir.file("data");
        MidGameRun::plantStore(data);
        made->dir.write("play.txt", MidGameRun::script());
        std::vector<std::string> args =
            MidGameRun::arguments(data, made->dir.file("play.txt"), made->dir.file("dump.json"));
        args.insert(args.end(), {"--record", made->dir.file("run.log")});
        const RunResult result = runTalvex(args, made->dir.path());
        EXPECT_EQ(result.status, 0) << result.err;
        std::string why;
        EXPECT_TRUE(eng::RunLogReader::read(made->dir.read("run.log"), made->log, why)) << why;
        for (const eng::LogSession& s : made->log.sessions)
            for (const eng::LogRecord& rec : s.records)
                if (const auto* c = std::get_if<eng::Checkpoint>(&rec)) made->wave = c->wave;
        return made;
    }();
    return *r;
}

std::string seeded(eng::RunLog log, uint64_t seed) {
    log.sessions.at(0).externalSeed = seed;
    const std::vector<uint8_t> bytes = eng::RunLogWriter::encode(log);
    return {bytes.begin(), bytes.end()};
}

ScoresTestService::Adjust verifiedByThisBuild() {
    return [](ScoresConfig& c) {
        c.verifiers[recorded().log.build.commit] = TALVEX_BINARY;
        c.workers = 2;
    };
}

struct Played {
    std::string run;
    std::string log;
};

// Starts a run for `who`, submits the recorded log seeded from it, and waits for the verdict.
Played play(ScoresTestService& s, const Identity& who, int64_t claim, const std::string& name,
            const std::string& state) {
    uint64_t seed = 0;
    Played p{s.startRun(who, &seed), ""};
    p.log = seeded(recorded().log, seed);
    const Answer sent = s.submit(who, p.run, p.log, claim, name.empty() ? "" : "&name=" + name);
    EXPECT_EQ(sent.status, 202) << sent.body;
    const Answer verdict = s.judged(p.run);
    EXPECT_EQ(verdict.json.value("state", ""), state) << verdict.body;
    return p;
}

std::vector<std::string> names(const Answer& board) {
    std::vector<std::string> out;
    for (const auto& e : board.json.at("entries")) out.push_back(e.at("name"));
    return out;
}

TEST(ScoresVerifyTest, OnlyARunThatReplaysToItsClaimIsListed) {
    ASSERT_GT(recorded().wave, 0u);
    const int64_t wave = recorded().wave;
    ScoresTestService s(verifiedByThisBuild());
    const Identity ann = s.identity(), bob = s.identity(), cat = s.identity();

    const Played anns = play(s, ann, wave, "Ann", "verified");
    const Answer top = s.get("/v1/top");
    ASSERT_EQ(top.json.at("entries").size(), 1u) << top.body;
    EXPECT_EQ(top.json.at("entries")[0].value("run", ""), anns.run);
    EXPECT_EQ(top.json.at("entries")[0].value("wave", 0), wave);
    EXPECT_EQ(names(s.get("/v1/top?period=week")), std::vector<std::string>{"Ann"});
    const Answer watched = s.get("/v1/runs/" + anns.run + "/log");
    EXPECT_EQ(watched.status, 200);
    EXPECT_TRUE(watched.body == anns.log) << "the log served is the log verified";

    // A wave the run never reached.
    const Played bobs = play(s, bob, wave + 1, "", "failed");
    EXPECT_EQ(s.get("/v1/runs/" + bobs.run).json.value("reason", "").rfind("a claimed wave not reached", 0),
              0u);
    // Inputs changed after the fact, the checksums made right again: the replay tells.
    uint64_t seed = 0;
    const std::string catsRun = s.startRun(cat, &seed);
    // Every touch taken out: the run never leaves the menu, whatever its checkpoints claim.
    eng::RunLog edited = recorded().log;
    std::vector<eng::LogRecord>& list = edited.sessions.at(0).records;
    const size_t before = list.size();
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [](const eng::LogRecord& rec) { return std::holds_alternative<eng::TouchInput>(rec); }),
               list.end());
    ASSERT_LT(list.size(), before);
    EXPECT_EQ(s.submit(cat, catsRun, seeded(edited, seed), wave).status, 202);
    const Answer cats = s.judged(catsRun);
    EXPECT_EQ(cats.json.value("state", ""), "failed") << cats.body;
    EXPECT_EQ(cats.json.value("reason", "").rfind("the log does not replay", 0), 0u) << cats.body;

    EXPECT_EQ(names(s.get("/v1/top")), std::vector<std::string>{"Ann"});
    for (const std::string& run : {bobs.run, catsRun})
        EXPECT_EQ(s.get("/v1/runs/" + run + "/log").status, 404);
    EXPECT_EQ(s.get("/v1/players/" + bob.player + "/rank").status, 404);
}

TEST(ScoresVerifyTest, TiesGoToTheRunVerifiedFirstAndWeeksTurnOnMonday) {
    const int64_t wave = recorded().wave;
    ScoresTestService s(verifiedByThisBuild());
    const Identity ann = s.identity(), bob = s.identity(), cat = s.identity();
    constexpr int64_t kSundayLast = 1799020799;  // 2027-01-03 23:59:59 UTC, week 2026-W53
    s.setNow(kSundayLast);
    const Played anns = play(s, ann, wave, "Ann", "verified");
    s.setNow(kSundayLast + 1);
    play(s, bob, wave, "Bob", "verified");
    play(s, cat, wave, "", "verified");
    // Ann again, the same wave: her first run stays her entry, and her first submission counts once.
    play(s, ann, wave, "", "verified");
    EXPECT_TRUE(s.submit(ann, anns.run, anns.log, wave).json.value("duplicate", false));

    const std::string catsName = "Player-" + cat.player.substr(0, 6);
    EXPECT_EQ(names(s.get("/v1/top")), (std::vector<std::string>{"Ann", "Bob", catsName}));
    EXPECT_EQ(names(s.get("/v1/top?count=2")), (std::vector<std::string>{"Ann", "Bob"}));
    const Answer week = s.get("/v1/top?period=week");
    EXPECT_EQ(week.json.value("week", ""), "2027-W01");
    // Ann's run of this week came after Bob's and Cat's.
    EXPECT_EQ(names(week), (std::vector<std::string>{"Bob", catsName, "Ann"}));

    const Answer rank = s.get("/v1/players/" + cat.player + "/rank?reach=1");
    EXPECT_EQ(rank.json.value("rank", 0), 3) << rank.body;
    EXPECT_EQ(names(rank), (std::vector<std::string>{"Bob", catsName}));
    EXPECT_EQ(s.get("/v1/players/" + ann.player + "/rank?period=week&reach=0").json.value("rank", 0), 3);

    // A week later the weekly board starts empty; all time keeps every player.
    s.setNow(kSundayLast + 1 + 7 * 86400);
    EXPECT_TRUE(s.get("/v1/top?period=week").json.at("entries").empty());
    EXPECT_EQ(s.get("/v1/top").json.at("entries").size(), 3u);
}

// Played with no service in reach: the seed comes from the identity and the device's counter, and
// the run is verified and listed as any other once it is sent.
TEST(ScoresVerifyTest, ARunPlayedOfflineIsVerifiedAndListedOnceSent) {
    const int64_t wave = recorded().wave;
    ScoresTestService s(verifiedByThisBuild());
    const Identity ann = s.identity();
    constexpr uint64_t kCounter = 3;
    const std::string log = seeded(recorded().log, eng::OfflineSeed::derive(ann.player, kCounter));
    const Answer sent = s.post(
        "/v1/offline-runs/" + std::to_string(kCounter) + "/log?wave=" + std::to_string(wave) + "&name=Ann",
        log, ScoresTestService::auth(ann));
    ASSERT_EQ(sent.status, 202) << sent.body;
    const std::string run = sent.json.value("run", "");
    EXPECT_EQ(s.judged(run).json.value("state", ""), "verified");
    EXPECT_EQ(names(s.get("/v1/top")), std::vector<std::string>{"Ann"});
    EXPECT_TRUE(s.get("/v1/runs/" + run + "/log").body == log);
}

}  // namespace
