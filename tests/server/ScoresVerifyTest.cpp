// Ranked runs played by the game from its menu, each on the seed the service gave it (or the
// offline one), submitted to a service started here and verified by the build's own verifier
// (`talvex --verify`, as the service runs it: its own process, under limits): a run that replays to
// its claim is listed and can be watched, one that does not is kept with the verifier's reason and
// never listed, and the boards rank each player's best, ties to the run verified first, the week
// turning on Monday 00:00 UTC.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "engine/runlog/OfflineSeed.h"
#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "server/ScoresTestService.h"
#include "support/FreshRun.h"

namespace {

// Waves every ranked run of these cases plays: so few that the strategy clears them all whatever
// the seed (none lost in thousands of seeds), so the runs tie.
constexpr int kWaves = 6;

// A ranked run played from the menu on `seed`, as the game records it; the wave it claims is the
// one its last checkpoint reached.
struct Recorded {
    std::string log;
    int64_t wave = 0;
};

Recorded recordOn(uint64_t seed) {
    TempDir dir;
    const FreshRun::Recording r = FreshRun::shared().record(dir, "ranked", seed, kWaves);
    EXPECT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_GT(r.wave, 0u) << "no log of the run on seed " << seed;
    return {r.log, r.wave};
}

eng::RunLog parsed(const std::string& bytes) {
    eng::RunLog log;
    std::string why;
    EXPECT_TRUE(eng::RunLogReader::read(bytes, log, why)) << why;
    return log;
}

std::string encoded(const eng::RunLog& log) {
    const std::vector<uint8_t> bytes = eng::RunLogWriter::encode(log);
    return {bytes.begin(), bytes.end()};
}

// The commit this build writes into its logs, which the service maps to this verifier.
const std::string& thisBuild() {
    static const std::string commit = [] {
        TempDir dir;
        return FreshRun::shared().record(dir, "build", 1, 1).commit;
    }();
    return commit;
}

ScoresTestService::Adjust verifiedByThisBuild() {
    return [](ScoresConfig& c) {
        c.verifiers[thisBuild()] = TALVEX_BINARY;
        c.workers = 2;
    };
}

struct Played {
    std::string run;
    std::string log;
    int64_t wave = 0;
};

// Starts a run for `who`, records it on the seed the service gave, submits it claiming its wave
// plus `beyond`, and waits for the verdict.
Played play(ScoresTestService& s, const Identity& who, const std::string& name, const std::string& state,
            int64_t beyond = 0) {
    uint64_t seed = 0;
    Played p{s.startRun(who, &seed), "", 0};
    const Recorded rec = recordOn(seed);
    p.log = rec.log;
    p.wave = rec.wave;
    const Answer sent = s.submit(who, p.run, p.log, p.wave + beyond, name.empty() ? "" : "&name=" + name);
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
    ScoresTestService s(verifiedByThisBuild());
    const Identity ann = s.identity(), bob = s.identity(), cat = s.identity();

    const Played anns = play(s, ann, "Ann", "verified");
    ASSERT_GT(anns.wave, 0);
    const Answer top = s.get("/v1/top");
    ASSERT_EQ(top.json.at("entries").size(), 1u) << top.body;
    EXPECT_EQ(top.json.at("entries")[0].value("run", ""), anns.run);
    EXPECT_EQ(top.json.at("entries")[0].value("wave", 0), anns.wave);
    EXPECT_EQ(names(s.get("/v1/top?period=week")), std::vector<std::string>{"Ann"});
    const Answer watched = s.get("/v1/runs/" + anns.run + "/log");
    EXPECT_EQ(watched.status, 200);
    EXPECT_TRUE(watched.body == anns.log) << "the log served is the log verified";

    // A wave the run never reached.
    const Played bobs = play(s, bob, "", "failed", 1);
    EXPECT_EQ(s.get("/v1/runs/" + bobs.run).json.value("reason", "").rfind("a claimed wave not reached", 0),
              0u);
    // Inputs changed after the fact, the checksums made right again: the replay tells.
    uint64_t seed = 0;
    const std::string catsRun = s.startRun(cat, &seed);
    const Recorded cats = recordOn(seed);
    // Every touch taken out: the run never leaves the menu, whatever its checkpoints claim.
    eng::RunLog edited = parsed(cats.log);
    std::vector<eng::LogRecord>& list = edited.sessions.at(0).records;
    const size_t before = list.size();
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [](const eng::LogRecord& rec) { return std::holds_alternative<eng::TouchInput>(rec); }),
               list.end());
    ASSERT_LT(list.size(), before);
    EXPECT_EQ(s.submit(cat, catsRun, encoded(edited), cats.wave).status, 202);
    const Answer catsVerdict = s.judged(catsRun);
    EXPECT_EQ(catsVerdict.json.value("state", ""), "failed") << catsVerdict.body;
    EXPECT_EQ(catsVerdict.json.value("reason", "").rfind("the log does not replay", 0), 0u)
        << catsVerdict.body;

    EXPECT_EQ(names(s.get("/v1/top")), std::vector<std::string>{"Ann"});
    for (const std::string& run : {bobs.run, catsRun})
        EXPECT_EQ(s.get("/v1/runs/" + run + "/log").status, 404);
    EXPECT_EQ(s.get("/v1/players/" + bob.player + "/rank").status, 404);
}

TEST(ScoresVerifyTest, TiesGoToTheRunVerifiedFirstAndWeeksTurnOnMonday) {
    ScoresTestService s(verifiedByThisBuild());
    const Identity ann = s.identity(), bob = s.identity(), cat = s.identity();
    constexpr int64_t kSundayLast = 1799020799;  // 2027-01-03 23:59:59 UTC, week 2026-W53
    s.setNow(kSundayLast);
    const Played anns = play(s, ann, "Ann", "verified");
    s.setNow(kSundayLast + 1);
    // Every run clears the same waves, whatever its seed: a tie.
    EXPECT_EQ(play(s, bob, "Bob", "verified").wave, anns.wave);
    EXPECT_EQ(play(s, cat, "", "verified").wave, anns.wave);
    // Ann again, the same wave: her first run stays her entry, and her first submission counts once.
    EXPECT_EQ(play(s, ann, "", "verified").wave, anns.wave);
    EXPECT_TRUE(s.submit(ann, anns.run, anns.log, anns.wave).json.value("duplicate", false));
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
    ScoresTestService s(verifiedByThisBuild());
    const Identity ann = s.identity();
    constexpr uint64_t kCounter = 3;
    const Recorded rec = recordOn(eng::OfflineSeed::derive(ann.player, kCounter));
    const std::string& log = rec.log;
    const Answer sent = s.post("/v1/offline-runs/" + std::to_string(kCounter) +
                                   "/log?wave=" + std::to_string(rec.wave) + "&name=Ann",
                               log, ScoresTestService::auth(ann));
    ASSERT_EQ(sent.status, 202) << sent.body;
    const std::string run = sent.json.value("run", "");
    EXPECT_EQ(s.judged(run).json.value("state", ""), "verified");
    EXPECT_EQ(names(s.get("/v1/top")), std::vector<std::string>{"Ann"});
    EXPECT_TRUE(s.get("/v1/runs/" + run + "/log").body == log);
}

}  // namespace
