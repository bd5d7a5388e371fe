// Two services on one PostgreSQL, as two hosts behind one address would run: an identity made on
// one is taken by the other, a run submitted to one is judged by whichever worker claims it and
// seen by both, and a replayed submission counts once across them.
#include <gtest/gtest.h>

#include "server/PgCluster.h"
#include "server/ScoresTestService.h"
#include "server/StandIns.h"

namespace {

constexpr const char* kBuild = "scores-pg-build";

TEST(ScoresPgTest, TwoServicesShareOneDatabase) {
    PgCluster pg;
    ASSERT_TRUE(pg.running()) << pg.failure();
    // No verifier program exists: every queued run fails with that reason, from a worker of either.
    const ScoresTestService::Adjust shared = [&pg](ScoresConfig& c) {
        c.postgres = pg.conninfo();
        c.verifiers[kBuild] = "/nonexistent/verifier";
    };
    ScoresTestService one(shared), two(shared);
    const Identity ann = one.identity();
    uint64_t seed = 0;
    const std::string run = two.startRun(ann, &seed);
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(one.submit(ann, run, StandIns::log(kBuild, seed), 5).status, 202);
    const Answer state = two.judged(run);
    EXPECT_EQ(state.json.value("state", ""), "failed") << state.body;
    EXPECT_EQ(state.json.value("reason", ""), "the verifier cannot be run") << state.body;
    EXPECT_TRUE(two.submit(ann, run, StandIns::log(kBuild, seed), 5).json.value("duplicate", false));
    EXPECT_EQ(one.submit(ann, one.startRun(ann), StandIns::log(kBuild, seed), 5).status, 409);
    EXPECT_TRUE(one.get("/v1/top").json.at("entries").empty());
    EXPECT_EQ(two.post("/v1/runs", "", ScoresTestService::auth({ann.player, std::string(64, '0')})).status,
              401);
}

// The operator's command works on the shared database as on the SQLite file.
TEST(ScoresPgTest, TheOperatorHidesOnTheSharedDatabase) {
    PgCluster pg;
    ASSERT_TRUE(pg.running()) << pg.failure();
    TempDir dir;
    ScoresTestService s([&](ScoresConfig& c) {
        c.postgres = pg.conninfo();
        c.verifiers[kBuild] = StandIns::verifier(dir, "quick", "printf 'wave 5\\nbest 5\\nstore 00\\n'");
    });
    const Identity ann = s.identity();
    uint64_t seed = 0;
    const std::string run = s.startRun(ann, &seed);
    EXPECT_EQ(s.submit(ann, run, StandIns::log(kBuild, seed), 5, "&name=Ann").status, 202);
    ASSERT_EQ(s.judged(run).json.value("state", ""), "verified");
    const auto command = [&](const std::string& what, const std::string& id) {
        return runProgram(TALVEX_SCORES_BINARY, {"--data", dir.path(), "--postgres", pg.conninfo(), what, id},
                          dir.path(), 30)
            .status;
    };
    EXPECT_EQ(command("hide-name", ann.player), 0);
    EXPECT_EQ(s.get("/v1/top").json.at("entries").at(0).value("name", ""),
              "Player-" + ann.player.substr(0, 6));
    EXPECT_EQ(command("hide-entry", run), 0);
    EXPECT_TRUE(s.get("/v1/top").json.at("entries").empty());
    EXPECT_EQ(s.get("/v1/runs/" + run + "/log").status, 404);
    EXPECT_EQ(command("show-entry", run), 0);
    EXPECT_EQ(command("show-name", ann.player), 0);
    EXPECT_EQ(s.get("/v1/top").json.at("entries").at(0).value("name", ""), "Ann");
    EXPECT_EQ(command("hide-entry", std::string(32, 'f')), 1);
}

}  // namespace
