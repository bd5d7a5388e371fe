// Both stores keep the same promises: a run takes one log, once; a log goes under one run; jobs are
// claimed one worker at a time, a dead worker's claim is taken again and its late verdict ignored;
// boards rank each player's best, ties to the run verified first, weeks apart. PostgreSQL is a real
// server the test starts, shared by two connections as two hosts would share it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <pqxx/pqxx>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PgStore.h"
#include "PlayerKeys.h"
#include "SqliteStore.h"
#include "server/PgCluster.h"

namespace {

struct Stores {
    // Two handles on one database: two processes on SQLite's file, two hosts on PostgreSQL.
    std::unique_ptr<ScoreStore> a, b;
};

// Each test runs once for each store, the parameter picking which. Many write through one handle
// and read through the other, so a result held only in one handle's memory would show as a
// failure. Times are plain numbers passed in, so no test waits for a clock.
class ScoreStoreTest : public ::testing::TestWithParam<const char*> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use both handles
    // without checking them for null.
    void SetUp() override {
        ASSERT_TRUE(PlayerKeys::init());
        std::string why;
        if (std::string(GetParam()) == "sqlite") {
            for (auto* slot : {&stores_.a, &stores_.b}) {
                auto s = std::make_unique<SqliteStore>();
                ASSERT_TRUE(s->open(dir_.file("scores.sqlite"), why)) << why;
                *slot = std::move(s);
            }
            return;
        }
        cluster_ = std::make_unique<PgCluster>();
        ASSERT_TRUE(cluster_->running()) << cluster_->failure();
        for (auto* slot : {&stores_.a, &stores_.b}) {
            auto s = std::make_unique<PgStore>();
            ASSERT_TRUE(s->open(cluster_->conninfo(), why)) << why;
            *slot = std::move(s);
        }
    }

    // A player with a started run; returns the run.
    std::string started(const std::string& player, int64_t now = 100) {
        // Only a player's first call adds them; later calls give the same player further runs,
        // which the board tests need.
        if (!stores_.a->secretHashOf(player)) stores_.a->addPlayer(player, "hash-" + player, now);
        const std::string run = PlayerKeys::randomHex(16);
        stores_.a->startRun(run, player, 7, now);
        return run;
    }

    // Builds a submission with an empty refusal, which the store queues; a test that wants a
    // refused one fills that field afterwards. The digest comes from the log text alone, so equal
    // text counts as the same log whatever its run.
    Submission submission(const std::string& run, const std::string& log, int64_t wave, int64_t now = 100,
                          const std::string& week = "2027-W01") {
        return {run, log, PlayerKeys::logDigest(log), "build", wave, week, now, ""};
    }

    // Submits and verifies a run of `wave` for `player`; returns the run.
    std::string verified(const std::string& player, int64_t wave, const std::string& week = "2027-W01") {
        // The run's nonce goes into the log text below, so repeated calls never collide as
        // duplicate logs.
        const std::string run = started(player);
        EXPECT_EQ(stores_.a->submit(submission(run, "log " + run, wave, 100, week)),
                  ScoreStore::SubmitOutcome::Accepted);
        // The claim must return the run just submitted, so nothing else may be queued when this
        // helper is called. ASSERT cannot be used in a function that returns a value, hence the
        // check before finishJob.
        const std::optional<VerifyJob> job = stores_.b->claimJob(100, 0);
        EXPECT_TRUE(job && job->run == run);
        if (job) stores_.b->finishJob(*job, true, "", wave);
        return run;
    }

    std::vector<std::string> players(const std::vector<BoardEntry>& board) {
        std::vector<std::string> out;
        for (const BoardEntry& e : board) out.push_back(e.player);
        return out;
    }

    // Members are destroyed in reverse order: the handles close first, then the cluster stops, and
    // the folder that holds SQLite's file goes last. Moving stores_ above cluster_ would stop the
    // server under open connections.
    TempDir dir_;
    std::unique_ptr<PgCluster> cluster_;
    Stores stores_;
};

TEST_P(ScoreStoreTest, ARunTakesOneLogOnceAndALogOneRun) {
    ScoreStore& s = *stores_.a;
    const std::string run = started("ann");
    EXPECT_EQ(s.submit(submission(run, "one", 5)), ScoreStore::SubmitOutcome::Accepted);
    // The second log comes through the other handle and claims wave 9; the verdict still reading 5
    // shows that the first submission was left as it was.
    EXPECT_EQ(stores_.b->submit(submission(run, "two", 9)), ScoreStore::SubmitOutcome::AlreadySubmitted);
    EXPECT_EQ(s.verdict(run)->claimedWave, 5);
    // This run has no log yet, so only the log's text, already kept under the first run, can cause
    // the refusal.
    EXPECT_EQ(s.submit(submission(started("ann"), "one", 5)), ScoreStore::SubmitOutcome::DuplicateLog);
    // A refused log is kept failed, with its reason, and never queued.
    const std::string bad = started("bob");
    Submission refused = submission(bad, "junk", 5);
    refused.refusal = "the log cannot be read";
    // Accepted means that the submission was stored, not that the log is good: the refusal set
    // above makes the run failed from the start.
    EXPECT_EQ(s.submit(refused), ScoreStore::SubmitOutcome::Accepted);
    EXPECT_EQ(s.verdict(bad)->state, "failed");
    EXPECT_EQ(s.verdict(bad)->reason, "the log cannot be read");
    // Of the runs started here only the first is queued, so one claim takes it and the next finds
    // nothing. The claim made at 100 is not older than the cut-off 0, so the second call cannot
    // take it over.
    const std::optional<VerifyJob> job = s.claimJob(100, 0);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->run, run);
    EXPECT_EQ(job->log, "one");
    EXPECT_FALSE(s.claimJob(100, 0));
}

TEST_P(ScoreStoreTest, LogsAreKeptByteForByte) {
    std::string log;
    // 7 shares no factor with 256, so the bytes step through all 256 values, 16 times over in
    // 4096. That covers zero bytes, quotes and bytes that are not valid UTF-8, which a text column
    // or a C string would cut short or refuse.
    for (int i = 0; i < 4096; ++i) log += static_cast<char>(i * 7);
    const std::string run = started("ann");
    ASSERT_EQ(stores_.a->submit(submission(run, log, 3)), ScoreStore::SubmitOutcome::Accepted);
    const std::optional<VerifyJob> job = stores_.b->claimJob(100, 0);
    ASSERT_TRUE(job);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 4096 bytes of binary.
    EXPECT_TRUE(job->log == log);
    stores_.b->finishJob(*job, true, "", 3);
    EXPECT_TRUE(stores_.a->verifiedLog(run) == log);
}

// Follows one run through three claims. The claim, not the run, identifies a worker's hold on a
// job, so finishJob and releaseJob from an earlier holder leave the present one alone.
TEST_P(ScoreStoreTest, ADeadWorkersClaimIsTakenAgainAndItsLateVerdictIgnored) {
    const std::string run = started("ann");
    ASSERT_EQ(stores_.a->submit(submission(run, "log", 5)), ScoreStore::SubmitOutcome::Accepted);
    // The first argument is the time of this claim; the second is the cut-off before which
    // somebody else's claim counts as abandoned.
    const std::optional<VerifyJob> dead = stores_.a->claimJob(1000, 0);
    ASSERT_TRUE(dead);
    // Claimed at 1000: fresh for anything after 1000, stale once the cut-off passes it.
    EXPECT_FALSE(stores_.b->claimJob(1010, 1000));
    // The comparison is strict: 1000 is below 1001 and so stale, while the cut-off of exactly 1000
    // above left the claim in place.
    const std::optional<VerifyJob> again = stores_.b->claimJob(1200, 1001);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->run, run);
    EXPECT_NE(again->claim, dead->claim);
    // The first worker wakes up and reports success. The run is under the second claim by now, so
    // it must stay claimed, not become verified.
    stores_.a->finishJob(*dead, true, "", 5);
    EXPECT_EQ(stores_.a->verdict(run)->state, "claimed");
    // A verifier killed under the second claim gives the job back at once, unjudged.
    stores_.b->releaseJob(*again);
    EXPECT_EQ(stores_.a->verdict(run)->state, "queued");
    // The first worker's claim is long gone, so its release must not disturb the queued run, which
    // the third claim then finds.
    stores_.a->releaseJob(*dead);
    const std::optional<VerifyJob> third = stores_.a->claimJob(1201, 1001);
    ASSERT_TRUE(third);
    stores_.b->finishJob(*again, true, "", 5);
    EXPECT_EQ(stores_.a->verdict(run)->state, "claimed") << "a released claim's verdict counts no more";
    // Claimed through one handle and finished through the other: the job carries its claim with
    // it, so the verdict counts whichever handle delivers it.
    stores_.b->finishJob(*third, false, "edited inputs", 0);
    EXPECT_EQ(stores_.a->verdict(run)->state, "failed");
    EXPECT_EQ(stores_.a->verdict(run)->reason, "edited inputs");
    EXPECT_TRUE(stores_.a->top("", 10).empty());
}

// Four threads race for 24 jobs, two on each handle, so claims compete both inside one handle and
// between the two. A job handed out twice would make the list longer than the set of runs, and a
// lost one would leave both short of 24.
TEST_P(ScoreStoreTest, WorkersOnBothHandlesClaimEachJobOnce) {
    constexpr int kJobs = 24;
    for (int i = 0; i < kJobs; ++i)
        ASSERT_EQ(
            stores_.a->submit(submission(started("p" + std::to_string(i % 5)), "log" + std::to_string(i), 1)),
            ScoreStore::SubmitOutcome::Accepted);
    std::mutex mutex;
    std::vector<std::string> claimed;
    std::vector<std::thread> workers;
    for (ScoreStore* store : {stores_.a.get(), stores_.b.get(), stores_.a.get(), stores_.b.get()})
        workers.emplace_back([&, store] {
            // A worker stops once nothing is queued. The cut-off 0 lies before every claim at 100,
            // so no worker can take over a job that another is still finishing.
            while (std::optional<VerifyJob> job = store->claimJob(100, 0)) {
                store->finishJob(*job, true, "", 1);
                // The lock covers only the vector. The store calls stay outside it; otherwise the
                // threads would take turns and the race would not be tested.
                std::lock_guard<std::mutex> lock(mutex);
                claimed.push_back(job->run);
            }
        });
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(claimed.size(), static_cast<size_t>(kJobs));
    EXPECT_EQ(std::set<std::string>(claimed.begin(), claimed.end()).size(), static_cast<size_t>(kJobs));
    // The 24 runs are shared among p0 to p4 by i % 5, and the board keeps one entry for each,
    // although the limit of 100 would have room for every run.
    EXPECT_EQ(stores_.a->top("", 100).size(), 5u) << "one entry for each player";
}

// The order of these calls is the order of verification, which settles ties, so moving a line can
// change the expected boards.
TEST_P(ScoreStoreTest, BoardsRankEachPlayersBestTiesToTheFirstVerified) {
    verified("ann", 10, "2026-W53");
    verified("bob", 12, "2026-W53");
    verified("cat", 10, "2027-W01");
    verified("ann", 12, "2027-W01");
    verified("dan", 9, "2027-W01");
    verified("bob", 11, "2027-W01");
    // Bob and Ann both have 12 as their best, and Bob's was verified second, Ann's fourth, so Bob
    // leads. Ann's earlier 10 plays no part: only the run that set a player's best counts for the
    // tie.
    EXPECT_EQ(players(stores_.a->top("", 10)), (std::vector<std::string>{"bob", "ann", "cat", "dan"}));
    // Within this week Bob's best is 11, since his 12 belongs to 2026-W53, so Ann's 12 now leads.
    EXPECT_EQ(players(stores_.b->top("2027-W01", 10)),
              (std::vector<std::string>{"ann", "bob", "cat", "dan"}));
    EXPECT_EQ(players(stores_.a->top("2026-W53", 1)), std::vector<std::string>{"bob"});
    // One neighbour on each side of Cat. The ranks are those of the whole board, so Cat is 3
    // although second in this list.
    const std::vector<BoardEntry> near = stores_.a->around("", "cat", 1);
    EXPECT_EQ(players(near), (std::vector<std::string>{"ann", "cat", "dan"}));
    ASSERT_EQ(near.size(), 3u);
    EXPECT_EQ(near[1].rank, 3);
    EXPECT_EQ(near[1].wave, 10);
    // A player without an entry gets an empty list, not the top or the bottom of the board.
    EXPECT_TRUE(stores_.a->around("", "nobody", 2).empty());
}

TEST_P(ScoreStoreTest, NamesAndTextAreData) {
    ScoreStore& s = *stores_.a;
    s.addPlayer("ann", "h", 1);
    // An empty name means a known player who has not chosen one; a missing value, as on the next
    // line, means no such player.
    EXPECT_EQ(s.nameOf("ann"), "");
    EXPECT_FALSE(s.nameOf("x' OR '1'='1"));
    // The store does not judge names, it returns them as given. The last one mixes the parameter
    // marks of both databases with a backslash escape, which would change if the text were ever
    // pasted into a statement or unescaped.
    for (const std::string name : {"'); DROP TABLE runs;--", "<script>alert(1)</script>", "$1 ?1 %s \\x00"}) {
        s.setName("ann", name);
        EXPECT_EQ(stores_.b->nameOf("ann"), name);
    }
    // The player can still be found after the names that contain SQL, so none of them ran as a
    // statement.
    EXPECT_TRUE(s.secretHashOf("ann"));
}

// Hiding changes what others see, not what is stored, so each step here is undone and the old
// entry or name expected back. Removal, tested below, cannot be undone.
TEST_P(ScoreStoreTest, TheOperatorHidesAnEntryOrANameUntilShownAgain) {
    const std::string annsBest = verified("ann", 12);
    verified("ann", 8);
    const std::string bobs = verified("bob", 10);
    ScoreStore& s = *stores_.a;
    s.setName("ann", "Ann");

    ASSERT_TRUE(s.hideRun(annsBest, true));
    ASSERT_TRUE(stores_.b->hideRun(bobs, true));
    // Ann's next best takes the place of the hidden one; Bob has no other.
    const std::vector<BoardEntry> top = s.top("", 10);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].wave, 8);
    EXPECT_TRUE(s.around("", "bob", 2).empty());
    // A hidden run keeps its verified verdict and reports that it is hidden, but its log is no
    // longer handed out.
    EXPECT_FALSE(s.verifiedLog(annsBest));
    EXPECT_TRUE(s.verdict(annsBest)->hidden);
    EXPECT_EQ(s.verdict(annsBest)->state, "verified");
    ASSERT_TRUE(s.hideRun(annsBest, false));
    EXPECT_EQ(s.top("", 10).at(0).wave, 12);
    EXPECT_TRUE(s.verifiedLog(annsBest));

    ASSERT_TRUE(stores_.b->hideName("ann", true));
    EXPECT_EQ(s.top("", 10).at(0).name, "");
    EXPECT_EQ(s.nameOf("ann"), "");
    // A rename while hidden is kept, and shows once the operator shows the name again.
    s.setName("ann", "Ann Again");
    // The new name was stored, yet hiding belongs to the player rather than to one name, so a
    // rename does not lift it.
    EXPECT_EQ(s.nameOf("ann"), "");
    ASSERT_TRUE(s.hideName("ann", false));
    EXPECT_EQ(s.top("", 10).at(0).name, "Ann Again");

    // Hiding reports false when there is nothing to hide, so a mistyped run or player does not
    // look like a success.
    EXPECT_FALSE(s.hideRun(PlayerKeys::randomHex(16), true));
    EXPECT_FALSE(s.hideName("nobody", true));
}

TEST_P(ScoreStoreTest, PlayersRemoveTheirOwnRunsOrEverything) {
    const std::string annsBest = verified("ann", 12);
    const std::string annsOther = verified("ann", 8);
    const std::string bobs = verified("bob", 10);
    const std::string queued = started("ann");
    ASSERT_EQ(stores_.a->submit(submission(queued, "queued log", 3)), ScoreStore::SubmitOutcome::Accepted);
    ScoreStore& s = *stores_.a;

    EXPECT_FALSE(s.removeRun("bob", annsBest)) << "only the player's own";
    ASSERT_TRUE(s.removeRun("ann", annsBest));
    EXPECT_FALSE(s.verdict(annsBest));
    EXPECT_FALSE(s.verifiedLog(annsBest));
    // Ann falls back to her other run, wave 8, and so drops behind Bob's 10.
    EXPECT_EQ(players(s.top("", 10)), (std::vector<std::string>{"bob", "ann"}));
    // A second removal finds nothing and says so.
    EXPECT_FALSE(s.removeRun("ann", annsBest));

    // A worker holding a run of a removed player writes no verdict back into it.
    const std::optional<VerifyJob> held = stores_.b->claimJob(100, 0);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->run, queued);
    ASSERT_TRUE(s.removePlayer("ann"));
    // The claim was valid when taken, but its run went with the player. The verdict must neither
    // fail nor bring the run back.
    stores_.b->finishJob(*held, true, "", 3);
    EXPECT_FALSE(s.verdict(queued));
    EXPECT_FALSE(s.verdict(annsOther));
    EXPECT_FALSE(stores_.b->secretHashOf("ann"));
    EXPECT_FALSE(stores_.b->nameOf("ann"));
    EXPECT_EQ(players(stores_.b->top("", 10)), std::vector<std::string>{"bob"});
    EXPECT_FALSE(s.removePlayer("ann"));
    EXPECT_TRUE(s.verdict(bobs));
}

// A counter belongs to one player and starts one run for good. Repeating it while the run exists
// returns that run; once the run is removed the answer is an empty string.
TEST_P(ScoreStoreTest, AnOfflineCounterStartsOneRunEverAcrossHandles) {
    stores_.a->addPlayer("ann", "h", 1);
    stores_.a->addPlayer("bob", "h", 1);
    // Both handles take counter 5 at once, as two API hosts would for one queued run sent twice.
    std::mutex mutex;
    std::set<std::string> bound;
    std::vector<std::thread> senders;
    for (ScoreStore* store : {stores_.a.get(), stores_.b.get(), stores_.a.get(), stores_.b.get()})
        senders.emplace_back([&, store] {
            for (int i = 0; i < 5; ++i) {
                // Each of the 20 calls offers a nonce of its own, so a single value in the set
                // means that one call won and the other 19 were given its run.
                const std::string run = store->startOfflineRun(PlayerKeys::randomHex(16), "ann", 5, 77, 100);
                std::lock_guard<std::mutex> lock(mutex);
                bound.insert(run);
            }
        });
    for (std::thread& t : senders) t.join();
    ASSERT_EQ(bound.size(), 1u);
    const std::string run = *bound.begin();
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(stores_.a->startedRun(run)->seed, 77u);
    EXPECT_EQ(stores_.a->startedRun(run)->player, "ann");
    // Another player's counter 5 and Ann's counter 6 are runs of their own.
    const std::string bobs = stores_.b->startOfflineRun("b5", "bob", 5, 78, 100);
    const std::string next = stores_.b->startOfflineRun("a6", "ann", 6, 79, 100);
    EXPECT_EQ(bobs, "b5");
    EXPECT_EQ(next, "a6");
    // A removed run leaves its counter used.
    ASSERT_TRUE(stores_.a->removeRun("ann", run));
    // The run is gone but the use of counter 5 is remembered, so the offered nonce starts nothing,
    // which the next line confirms.
    EXPECT_EQ(stores_.b->startOfflineRun("again", "ann", 5, 77, 100), "");
    EXPECT_FALSE(stores_.a->startedRun("again"));
    ASSERT_TRUE(stores_.a->removePlayer("ann"));
    // Removing a player takes their offline runs along and leaves other players' runs, such as
    // Bob's, alone.
    EXPECT_FALSE(stores_.a->startedRun("a6"));
    EXPECT_TRUE(stores_.a->startedRun("b5"));
}

// The tables as the first service made them, with one verified run: an upgraded service opens them
// with their data and the columns it added.
constexpr const char* kFirstSchema = R"sql(
CREATE TABLE players(id BIGINT PRIMARY KEY, public_id TEXT NOT NULL UNIQUE, secret_hash TEXT NOT NULL,
  name TEXT, created BIGINT NOT NULL);
CREATE TABLE runs(nonce TEXT PRIMARY KEY, player BIGINT NOT NULL REFERENCES players(id), seed BIGINT NOT NULL,
  started BIGINT NOT NULL, state TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', log BYTEA,
  log_digest TEXT UNIQUE, build TEXT, claimed_wave BIGINT NOT NULL DEFAULT 0, wave BIGINT NOT NULL DEFAULT 0,
  week TEXT, submitted BIGINT, claim TEXT, claimed_at BIGINT, verified_order BIGINT);
INSERT INTO players VALUES(1, 'ann', 'h', 'Ann', 1);
INSERT INTO runs(nonce, player, seed, started, state, claimed_wave, wave, week, verified_order)
  VALUES('r1', 1, 7, 1, 'verified', 12, 12, '2027-W01', 1);
)sql";

// Works on a file or database apart from the one SetUp opened. Two handles open it in turn, so the
// second meets tables that the first has already upgraded and must accept those too.
TEST_P(ScoreStoreTest, AStoreAnEarlierServiceMadeOpensWithItsData) {
    std::string why;
    std::vector<std::unique_ptr<ScoreStore>> handles;
    if (std::string(GetParam()) == "sqlite") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir_.file("first.sqlite").c_str(), &db), SQLITE_OK);
        // SQLite takes type names it does not know, such as BYTEA, so one schema text serves both
        // databases.
        EXPECT_EQ(sqlite3_exec(db, kFirstSchema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        for (int i = 0; i < 2; ++i) {
            auto s = std::make_unique<SqliteStore>();
            ASSERT_TRUE(s->open(dir_.file("first.sqlite"), why)) << why;
            handles.push_back(std::move(s));
        }
    } else {
        {
            pqxx::connection admin(cluster_->conninfo());
            // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the
            // nontransaction.
            pqxx::nontransaction(admin).exec("CREATE DATABASE first");
        }
        // conninfo already names a database; when a keyword is repeated libpq takes the last one,
        // so this connects to first.
        const std::string first = cluster_->conninfo() + " dbname=first";
        {
            pqxx::connection c(first);
            pqxx::work w(c);
            w.exec(kFirstSchema);
            w.commit();
        }
        for (int i = 0; i < 2; ++i) {
            auto s = std::make_unique<PgStore>();
            ASSERT_TRUE(s->open(first, why)) << why;
            handles.push_back(std::move(s));
        }
    }
    ScoreStore& s = *handles[0];
    ASSERT_EQ(s.top("", 10).size(), 1u);
    EXPECT_EQ(s.top("", 10)[0].name, "Ann");
    EXPECT_EQ(s.top("2027-W01", 10)[0].wave, 12);
    // The first tables have no column for hiding, so this works only if opening added one, and the
    // other handle must see the effect.
    EXPECT_TRUE(handles[1]->hideName("ann", true));
    EXPECT_EQ(s.top("", 10)[0].name, "");
    EXPECT_TRUE(handles[1]->hideRun("r1", true));
    EXPECT_TRUE(s.top("", 10).empty());
}

// The parameter doubles as the test's name suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ScoreStoreTest, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return info.param; });

}  // namespace
