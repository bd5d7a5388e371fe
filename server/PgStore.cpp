/*
 * Keeps players, runs and the verification queue in PostgreSQL. Each operation is a lambda that
 * attempt hands a pqxx::work; work left without a commit is rolled back, so the lambdas that write
 * must commit and those that only read need not. A run starts as 'started', submit makes it
 * 'queued' or 'failed', claimJob 'claimed', and finishJob 'verified' or 'failed', while releaseJob
 * returns it to the queue. Boards are not stored but ranked from the verified runs at each query.
 * open comes first: it sets the conninfo that connection() uses and brings the schema up to date.
 */
#include "PgStore.h"

#include "PlayerKeys.h"

namespace {

constexpr size_t kClaimBytes = 16;

// Many processes may start at once: the lock makes their schema statements take turns.
constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(7347001);
CREATE TABLE IF NOT EXISTS players(
  id BIGSERIAL PRIMARY KEY, public_id TEXT NOT NULL UNIQUE, secret_hash TEXT NOT NULL, name TEXT,
  name_hidden INTEGER NOT NULL DEFAULT 0, created BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS runs(
  nonce TEXT PRIMARY KEY, player BIGINT NOT NULL REFERENCES players(id), seed BIGINT NOT NULL,
  started BIGINT NOT NULL, state TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', log BYTEA,
  log_digest TEXT UNIQUE, build TEXT, claimed_wave BIGINT NOT NULL DEFAULT 0, wave BIGINT NOT NULL DEFAULT 0,
  week TEXT, submitted BIGINT, claim TEXT, claimed_at BIGINT, verified_order BIGINT,
  hidden INTEGER NOT NULL DEFAULT 0);
-- Columns added since the first schema: a database an earlier service made gets them here.
ALTER TABLE players ADD COLUMN IF NOT EXISTS name_hidden INTEGER NOT NULL DEFAULT 0;
ALTER TABLE runs ADD COLUMN IF NOT EXISTS hidden INTEGER NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS offline_runs(
  player BIGINT NOT NULL REFERENCES players(id), counter BIGINT NOT NULL, nonce TEXT NOT NULL,
  PRIMARY KEY(player, counter));
CREATE SEQUENCE IF NOT EXISTS runs_verified_order;
CREATE INDEX IF NOT EXISTS runs_board ON runs(state, wave DESC, verified_order);
CREATE INDEX IF NOT EXISTS runs_queue ON runs(state, submitted);
-- A player's own runs, which ranking each player's best looks through for every entry.
CREATE INDEX IF NOT EXISTS runs_player ON runs(player, state, wave DESC, verified_order);
)sql";

// Whether the schema is already the newest, asked of the catalogue alone: DDL on tables that other
// processes are using takes locks that can deadlock with their statements, so a process that finds
// the schema current runs none.
constexpr const char* kSchemaIsCurrent = R"sql(
SELECT to_regclass('runs_player') IS NOT NULL AND to_regclass('offline_runs') IS NOT NULL
  AND EXISTS (SELECT 1 FROM information_schema.columns WHERE table_name = 'runs' AND column_name = 'hidden')
  AND EXISTS (SELECT 1 FROM information_schema.columns
              WHERE table_name = 'players' AND column_name = 'name_hidden')
)sql";

// Leaves one run per player: a run stays only if the same player has none with a higher wave, or
// with the same wave verified earlier. Of waves 12 (order 5), 12 (order 9) and 8 (order 1), the
// first remains. The inner query must filter exactly as the outer one does: if a hidden run still
// counted inside, it would beat the player's other runs without being shown itself, and the player
// would vanish from the board.
constexpr const char* kRanked = R"sql(
WITH best AS (
  SELECT r.nonce, p.public_id, CASE WHEN p.name_hidden = 0 THEN p.name END AS name, r.wave, r.verified_order
  FROM runs r JOIN players p ON p.id = r.player
  WHERE r.state = 'verified' AND r.hidden = 0 AND ($1 = '' OR r.week = $1) AND NOT EXISTS (
    SELECT 1 FROM runs o WHERE o.player = r.player AND o.state = 'verified' AND o.hidden = 0 AND ($1 = '' OR o.week = $1)
    AND (o.wave > r.wave OR (o.wave = r.wave AND o.verified_order < r.verified_order)))),
ranked AS (SELECT ROW_NUMBER() OVER (ORDER BY wave DESC, verified_order ASC) AS rank, * FROM best)
)sql";

// A null column and an empty one both give an empty string, so a caller that must tell them apart
// has to check the field itself.
std::string bytes(const pqxx::field& f) { return f.is_null() ? std::string() : pqxx::binarystring(f).str(); }

}  // namespace

// Connects on first use and again once the connection is found closed. The old object is destroyed
// then, so a reference from an earlier call must not be kept.
pqxx::connection& PgStore::connection() {
    if (!db_ || !db_->is_open()) db_ = std::make_unique<pqxx::connection>(conninfo_);
    return *db_;
}

bool PgStore::open(const std::string& conninfo, std::string& why) {
    conninfo_ = conninfo;
    for (int tries = 1;; ++tries) {
        try {
            // Returning without a commit is fine when the schema is current, as only the catalogue
            // was read. Otherwise all of kSchema runs in one transaction: a failure leaves no
            // half-made schema, and the advisory lock is held until the transaction ends.
            attempt([](pqxx::work& w) {
                if (w.exec(kSchemaIsCurrent)[0][0].as<bool>()) return;
                w.exec(kSchema);
                w.commit();
            });
            return true;
        } catch (const pqxx::deadlock_detected&) {
            // Upgrading beside running processes: the database chose this one to give way.
            if (tries < kTries) continue;
            why = "cannot open the PostgreSQL database: its schema deadlocks with other processes";
            return false;
        } catch (const std::exception& e) {
            why = std::string("cannot open the PostgreSQL database: ") + e.what();
            return false;
        }
    }
}

// The lambda has no path that returns false: an id already taken breaks the UNIQUE constraint,
// which libpqxx raises as an exception.
bool PgStore::addPlayer(const std::string& id, const std::string& secretHash, int64_t now) {
    return attempt([&](pqxx::work& w) -> bool {
        w.exec_params("INSERT INTO players(public_id, secret_hash, created) VALUES($1, $2, $3)", id,
                      secretHash, now);
        w.commit();
        return true;
    });
}

std::optional<std::string> PgStore::secretHashOf(const std::string& player) {
    return attempt([&](pqxx::work& w) -> std::optional<std::string> {
        const pqxx::result r = w.exec_params("SELECT secret_hash FROM players WHERE public_id = $1", player);
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    });
}

// An unknown player gives nullopt, while one whose name is unset or hidden gives an empty string,
// for which ApiReply::shownName puts the generated name.
std::optional<std::string> PgStore::nameOf(const std::string& player) {
    return attempt([&](pqxx::work& w) -> std::optional<std::string> {
        const pqxx::result r = w.exec_params(
            "SELECT CASE WHEN name_hidden = 0 THEN COALESCE(name, '') ELSE '' END FROM players "
            "WHERE public_id = $1",
            player);
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    });
}

void PgStore::setName(const std::string& player, const std::string& name) {
    return attempt([&](pqxx::work& w) -> void {
        w.exec_params("UPDATE players SET name = $1 WHERE public_id = $2", name, player);
        w.commit();
    });
}

// BIGINT is signed, so the seed is stored by its bit pattern and startedRun casts it back: 2^64 -
// 1 is kept as -1. The SELECT finds the player's internal id; for an unknown player it yields no
// row, and nothing is inserted or thrown.
void PgStore::startRun(const std::string& run, const std::string& player, uint64_t seed, int64_t now) {
    return attempt([&](pqxx::work& w) -> void {
        w.exec_params(
            "INSERT INTO runs(nonce, player, seed, started, state) "
            "SELECT $1, id, $2, $3, 'started' FROM players WHERE public_id = $4",
            run, static_cast<int64_t>(seed), now, player);
        w.commit();
    });
}

std::string PgStore::startOfflineRun(const std::string& run, const std::string& player, uint64_t counter,
                                     uint64_t seed, int64_t now) {
    return attempt([&](pqxx::work& w) -> std::string {
        // Of two processes taking one counter at once, the second waits on the first's row and finds it.
        const pqxx::result fresh = w.exec_params(
            "INSERT INTO offline_runs(player, counter, nonce) SELECT id, $2, $3 FROM players "
            "WHERE public_id = $1 ON CONFLICT DO NOTHING RETURNING nonce",
            player, static_cast<int64_t>(counter), run);
        // This call bound the counter. The run is inserted in the same transaction, so a counter
        // is never left bound to a run that failed to be written.
        if (!fresh.empty()) {
            w.exec_params(
                "INSERT INTO runs(nonce, player, seed, started, state) "
                "SELECT $1, id, $2, $3, 'started' FROM players WHERE public_id = $4",
                run, static_cast<int64_t>(seed), now, player);
            w.commit();
            return run;
        }
        // Either the counter was bound before, and the caller gets that earlier run, so repeating
        // a request is harmless, or the player is unknown. The result is empty for an unknown
        // player and also when the bound run was deleted: removeRun leaves the offline_runs row,
        // so the counter stays used up.
        const pqxx::result bound = w.exec_params(
            "SELECT r.nonce FROM offline_runs o JOIN runs r ON r.nonce = o.nonce "
            "WHERE o.player = (SELECT id FROM players WHERE public_id = $1) AND o.counter = $2",
            player, static_cast<int64_t>(counter));
        return bound.empty() ? std::string() : bound[0][0].as<std::string>();
    });
}

// Finds the run in whatever state it is, so the caller has to look at the state; the digest is
// empty until a log is submitted.
std::optional<StartedRun> PgStore::startedRun(const std::string& run) {
    return attempt([&](pqxx::work& w) -> std::optional<StartedRun> {
        const pqxx::result r = w.exec_params(
            "SELECT p.public_id, r.seed, r.state, COALESCE(r.log_digest, '') FROM runs r "
            "JOIN players p ON p.id = r.player WHERE nonce = $1",
            run);
        if (r.empty()) return std::nullopt;
        return StartedRun{r[0][0].as<std::string>(), static_cast<uint64_t>(r[0][1].as<int64_t>()),
                          r[0][2].as<std::string>(), r[0][3].as<std::string>()};
    });
}

ScoreStore::SubmitOutcome PgStore::submit(const Submission& s) {
    return attempt([&](pqxx::work& w) -> ScoreStore::SubmitOutcome {
        // The row lock orders two submissions of one run; the digest's uniqueness refuses the same log
        // under another run, also when both arrive at once.
        const pqxx::result run = w.exec_params("SELECT state FROM runs WHERE nonce = $1 FOR UPDATE", s.run);
        // A run that does not exist gets the same answer as one already submitted.
        if (run.empty() || run[0][0].as<std::string>() != "started") return SubmitOutcome::AlreadySubmitted;
        if (!w.exec_params("SELECT 1 FROM runs WHERE log_digest = $1", s.digest).empty())
            return SubmitOutcome::DuplicateLog;
        // The SELECT above catches the usual duplicate; this catch is for a log committed under
        // another run between that check and the UPDATE. A refused submission also stores its
        // digest, as 'failed', so its log cannot be sent again under another run. Runs without a
        // log do not collide, since UNIQUE allows many nulls.
        try {
            w.exec_params(
                "UPDATE runs SET state = $1, reason = $2, log = $3, log_digest = $4, build = $5, "
                "claimed_wave = $6, week = $7, submitted = $8 WHERE nonce = $9",
                std::string(s.refusal.empty() ? "queued" : "failed"), s.refusal, pqxx::binarystring(s.log),
                s.digest, s.build, s.claimedWave, s.week, s.now, s.run);
            w.commit();
        } catch (const pqxx::unique_violation&) {
            return SubmitOutcome::DuplicateLog;
        }
        return SubmitOutcome::Accepted;
    });
}

// Takes the longest waiting job, counting claims made before staleBefore as waiting again: with
// staleBefore 1200, a claim from 1000 is taken over and one from 1300 is left alone. SKIP LOCKED
// makes processes that claim at once pass over each other's rows and get different jobs. The new
// token replaces the old one, which shuts out the previous holder.
std::optional<VerifyJob> PgStore::claimJob(int64_t now, int64_t staleBefore) {
    const std::string claim = PlayerKeys::randomHex(kClaimBytes);
    return attempt([&](pqxx::work& w) -> std::optional<VerifyJob> {
        const pqxx::result r = w.exec_params(
            "UPDATE runs SET state = 'claimed', claim = $1, claimed_at = $2 WHERE nonce = "
            "(SELECT nonce FROM runs WHERE state = 'queued' OR (state = 'claimed' AND claimed_at < $3) "
            "ORDER BY submitted, nonce LIMIT 1 FOR UPDATE SKIP LOCKED) "
            "RETURNING nonce, build, log, claimed_wave",
            claim, now, staleBefore);
        w.commit();
        if (r.empty()) return std::nullopt;
        return VerifyJob{r[0][0].as<std::string>(), claim, r[0][1].as<std::string>(), bytes(r[0][2]),
                         r[0][3].as<int64_t>()};
    });
}

// Only the current holder's result counts. If the claim was taken over meanwhile, the token no
// longer matches, the UPDATE touches no row and the late result is dropped without an error. The
// sequence number is drawn for verified runs alone and ranks the earlier verified of two equal
// waves first; gaps in it do no harm, as only the order is used.
void PgStore::finishJob(const VerifyJob& job, bool verified, const std::string& reason, int64_t wave) {
    return attempt([&](pqxx::work& w) -> void {
        w.exec_params(
            "UPDATE runs SET state = $1, reason = $2, wave = $3, verified_order = "
            "CASE WHEN $1 = 'verified' THEN nextval('runs_verified_order') END "
            "WHERE nonce = $4 AND state = 'claimed' AND claim = $5",
            std::string(verified ? "verified" : "failed"), reason, wave, job.run, job.claim);
        w.commit();
    });
}

// `submitted` is left as it was, so the job goes back to its old place in the queue and not to the
// end. The token check keeps a former holder from releasing a job that another has since claimed.
void PgStore::releaseJob(const VerifyJob& job) {
    return attempt([&](pqxx::work& w) {
        w.exec_params(
            "UPDATE runs SET state = 'queued', claim = NULL, claimed_at = NULL "
            "WHERE nonce = $1 AND state = 'claimed' AND claim = $2",
            job.run, job.claim);
        w.commit();
    });
}

// `wave` is the column's default 0 until finishJob writes it, so it has to be read together with
// the state.
std::optional<RunVerdict> PgStore::verdict(const std::string& run) {
    return attempt([&](pqxx::work& w) -> std::optional<RunVerdict> {
        const pqxx::result r =
            w.exec_params("SELECT state, reason, claimed_wave, wave, hidden FROM runs WHERE nonce = $1", run);
        if (r.empty()) return std::nullopt;
        return RunVerdict{r[0][0].as<std::string>(), r[0][1].as<std::string>(), r[0][2].as<int64_t>(),
                          r[0][3].as<int64_t>(), r[0][4].as<int64_t>() != 0};
    });
}

// An unknown run, one not verified and a hidden one all give nullopt, so the caller cannot tell
// which it was.
std::optional<std::string> PgStore::verifiedLog(const std::string& run) {
    return attempt([&](pqxx::work& w) -> std::optional<std::string> {
        const pqxx::result r =
            w.exec_params("SELECT log FROM runs WHERE nonce = $1 AND state = 'verified' AND hidden = 0", run);
        if (r.empty()) return std::nullopt;
        return bytes(r[0][0]);
    });
}

// `sql` is appended to kRanked and must select rank, nonce, public_id, name and wave in that
// order, since the columns are read by position. `a` is bound as $3: the last rank for top, the
// reach for around. A null name, unset or hidden, becomes an empty string, which ApiReply::entries
// replaces with the generated one.
std::vector<BoardEntry> PgStore::board(const std::string& sql, const std::string& week,
                                       const std::string& player, int64_t a) {
    return attempt([&](pqxx::work& w) {
        const pqxx::result r = w.exec_params(kRanked + sql, week, player, a);
        std::vector<BoardEntry> out;
        for (const pqxx::row& row : r)
            out.push_back({row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(),
                           row[3].is_null() ? "" : row[3].as<std::string>(), row[4].as<int64_t>()});
        return out;
    });
}

// board binds three parameters for every query, but this one has no use for the player. Comparing
// $2 with itself keeps it in the statement with a type PostgreSQL can determine.
std::vector<BoardEntry> PgStore::top(const std::string& week, int count) {
    return board(
        "SELECT rank, nonce, public_id, name, wave FROM ranked WHERE $2::text = $2::text AND rank <= $3 "
        "ORDER BY rank",
        week, "", count);
}

// Near the top the window is cut, not shifted: rank 2 with reach 3 asks for -1 to 5 and gets ranks
// 1 to 5. A player with no run on this board has no rank, so both bounds are null and the list is
// empty.
std::vector<BoardEntry> PgStore::around(const std::string& week, const std::string& player, int reach) {
    return board(
        "SELECT rank, nonce, public_id, name, wave FROM ranked WHERE rank BETWEEN "
        "(SELECT rank FROM ranked WHERE public_id = $2) - $3 AND "
        "(SELECT rank FROM ranked WHERE public_id = $2) + $3 ORDER BY rank",
        week, player, reach);
}

// Another player's run is treated like a missing one: nothing is deleted and the answer is false.
bool PgStore::removeRun(const std::string& player, const std::string& run) {
    return attempt([&](pqxx::work& w) {
        const pqxx::result r = w.exec_params(
            "DELETE FROM runs WHERE nonce = $1 AND player = (SELECT id FROM players WHERE public_id = $2)",
            run, player);
        w.commit();
        return r.affected_rows() == 1;
    });
}

bool PgStore::removePlayer(const std::string& player) {
    return attempt([&](pqxx::work& w) {
        // These rows refer to players by foreign key, so they must go before the player does. One
        // transaction covers all three deletes, so a failure leaves everything in place. The table
        // names are joined into the text because SQL parameters can stand only for values.
        for (const char* table : {"runs", "offline_runs"})
            w.exec_params(std::string("DELETE FROM ") + table +
                              " WHERE player = (SELECT id FROM players WHERE public_id = $1)",
                          player);
        const pqxx::result r = w.exec_params("DELETE FROM players WHERE public_id = $1", player);
        w.commit();
        return r.affected_rows() == 1;
    });
}

// PostgreSQL counts the rows matched, even if the value stays the same, so hiding a run twice
// returns true both times and false means there is no such run. The flag is sent as an int because
// the column is INTEGER.
bool PgStore::hideRun(const std::string& run, bool hidden) {
    return attempt([&](pqxx::work& w) {
        const pqxx::result r =
            w.exec_params("UPDATE runs SET hidden = $1 WHERE nonce = $2", int{hidden}, run);
        w.commit();
        return r.affected_rows() == 1;
    });
}

// The chosen name itself is kept, so showing it again brings it back. setName does not touch the
// flag: a name chosen while hidden stays hidden too.
bool PgStore::hideName(const std::string& player, bool hidden) {
    return attempt([&](pqxx::work& w) {
        const pqxx::result r =
            w.exec_params("UPDATE players SET name_hidden = $1 WHERE public_id = $2", int{hidden}, player);
        w.commit();
        return r.affected_rows() == 1;
    });
}
