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

}  // namespace
