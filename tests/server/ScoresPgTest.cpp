// Services on one PostgreSQL, as hosts behind one address would run them: an identity made on one
// is taken by the other, a run submitted to one is judged by whichever worker claims it and seen by
// both, and a replayed submission counts once across them. Processes of one role each (the API
// alone, workers alone) share the work, the operator's command works on the same database, and the
// database restarting stops none of them.
#include <gtest/gtest.h>

#include <chrono>
#include <pqxx/pqxx>
#include <thread>

#include "PgStore.h"
#include "ScoresService.h"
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

std::string quickVerifier(const TempDir& dir) {
    return StandIns::verifier(dir, "quick", "printf 'wave 5\\nbest 5\\nstore 00\\n'");
}

TEST(ScoresPgTest, AnApiOnlyProcessAndAWorkersOnlyOneShareTheWork) {
    PgCluster pg;
    ASSERT_TRUE(pg.running()) << pg.failure();
    TempDir dir;
    ScoresTestService api([&](ScoresConfig& c) {
        c.postgres = pg.conninfo();
        c.verifiers[kBuild] = quickVerifier(dir);
        c.workers = 0;
    });
    const Identity ann = api.identity();
    uint64_t seed = 0;
    const std::string run = api.startRun(ann, &seed);
    ASSERT_EQ(api.submit(ann, run, StandIns::log(kBuild, seed), 5).status, 202);
    // Nothing verifies in the API's process.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(api.get("/v1/runs/" + run).json.value("state", ""), "queued");

    ScoresConfig c;
    c.dataDir = dir.file("workers");
    c.postgres = pg.conninfo();
    c.verifiers[kBuild] = quickVerifier(dir);
    c.serveApi = false;
    c.workers = 2;
    ScoresService workers(c);
    std::string why;
    ASSERT_TRUE(workers.start(why)) << why;
    EXPECT_EQ(workers.port(), -1) << "a workers-only process listens on nothing";
    EXPECT_EQ(api.judged(run).json.value("state", ""), "verified");
    EXPECT_EQ(api.get("/v1/top").json.at("entries").size(), 1u);
}

TEST(ScoresPgTest, TheServiceOutlivesTheDatabaseRestarting) {
    PgCluster pg;
    ASSERT_TRUE(pg.running()) << pg.failure();
    TempDir dir;
    ScoresTestService s([&](ScoresConfig& c) {
        c.postgres = pg.conninfo();
        c.verifiers[kBuild] = quickVerifier(dir);
        c.workers = 2;
    });
    const Identity ann = s.identity();
    uint64_t seed = 0;
    const std::string before = s.startRun(ann, &seed);
    ASSERT_EQ(s.submit(ann, before, StandIns::log(kBuild, seed), 5).status, 202);
    ASSERT_EQ(s.judged(before).json.value("state", ""), "verified");

    ASSERT_TRUE(pg.restart()) << pg.failure();
    // The first call after it finds its connection dead and makes a new one; the player sees nothing.
    const Answer top = s.get("/v1/top");
    ASSERT_EQ(top.status, 200) << top.body;
    EXPECT_EQ(top.json.at("entries").size(), 1u);
    const std::string after = s.startRun(ann, &seed);
    ASSERT_FALSE(after.empty());
    ASSERT_EQ(s.submit(ann, after, StandIns::log(kBuild, seed), 5).status, 202);
    // The workers, whose connections died too, verify it.
    EXPECT_EQ(s.judged(after).json.value("state", ""), "verified");
    EXPECT_EQ(s.get("/v1/players/" + ann.player).status, 200);
}

// A process starting beside busy ones (a worker restarted while the API writes) runs no schema
// statement on tables in use when the schema is current: such a statement waits for their locks,
// and can deadlock with them.
TEST(ScoresPgTest, AProcessStartingBesideBusyOnesTakesNoTableLock) {
    PgCluster pg;
    ASSERT_TRUE(pg.running()) << pg.failure();
    std::string why;
    PgStore first;
    ASSERT_TRUE(first.open(pg.conninfo(), why)) << why;
    pqxx::connection busy(pg.conninfo());
    pqxx::work writing(busy);
    writing.exec("LOCK TABLE players, runs IN ROW EXCLUSIVE MODE");
    PgStore second;
    EXPECT_TRUE(second.open(pg.conninfo() + " options='-c lock_timeout=2000'", why)) << why;
    writing.abort();
}

}  // namespace
