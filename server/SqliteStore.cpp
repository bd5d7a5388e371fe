/*
 * Carries each run through its states in the runs table: started, queued, claimed, then verified
 * or failed, with a submission refused at once going straight to failed. The boards are computed
 * from the verified rows at each query, so hiding or removing a run needs no other update.
 * Operations after open() hold mutex_ to their end, because sqlite3_changes and transactions
 * belong to the one shared connection. The private helpers that take no lock rely on their caller.
 */
#include "SqliteStore.h"

#include <utility>

#include "PlayerKeys.h"
#include "SqliteQuery.h"

namespace {

constexpr size_t kClaimBytes = 16;
// Milliseconds that a statement waits for another connection's lock before it fails: five seconds.
constexpr int kBusyMs = 5000;

// Columns added since the first schema: a file an earlier service made gets them, with their
// defaults, when it opens.
struct AddedColumn {
    const char* table;
    const char* column;
    // Holds the constraints too. SQLite adds a NOT NULL column only with a default that is not
    // NULL.
    const char* type;
};
// Keep these equal to the same columns in kSchema: a new file gets them there, while CREATE TABLE
// IF NOT EXISTS leaves an older table as it is.
constexpr AddedColumn kAddedColumns[] = {
    {"players", "name_hidden", "INTEGER NOT NULL DEFAULT 0"},
    {"runs", "hidden", "INTEGER NOT NULL DEFAULT 0"},
};

// Runs at every open, so each statement must bear repeating. It also runs before
// addMissingColumns, so an index here on an added column would fail on an older file. log_digest
// may be UNIQUE although started runs have none, since SQLite lets NULLs repeat.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=FULL;
CREATE TABLE IF NOT EXISTS players(
  id INTEGER PRIMARY KEY, public_id TEXT NOT NULL UNIQUE, secret_hash TEXT NOT NULL, name TEXT,
  name_hidden INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS runs(
  nonce TEXT PRIMARY KEY, player INTEGER NOT NULL REFERENCES players(id), seed INTEGER NOT NULL,
  started INTEGER NOT NULL, state TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', log BLOB,
  log_digest TEXT UNIQUE, build TEXT, claimed_wave INTEGER NOT NULL DEFAULT 0, wave INTEGER NOT NULL DEFAULT 0,
  week TEXT, submitted INTEGER, claim TEXT, claimed_at INTEGER, verified_order INTEGER,
  hidden INTEGER NOT NULL DEFAULT 0);
-- Kept when its run is removed, so that the counter stays used.
CREATE TABLE IF NOT EXISTS offline_runs(
  player INTEGER NOT NULL REFERENCES players(id), counter INTEGER NOT NULL, nonce TEXT NOT NULL,
  PRIMARY KEY(player, counter));
CREATE INDEX IF NOT EXISTS runs_board ON runs(state, wave DESC, verified_order);
CREATE INDEX IF NOT EXISTS runs_queue ON runs(state, submitted);
-- A player's own runs, which ranking each player's best looks through for every entry.
CREATE INDEX IF NOT EXISTS runs_player ON runs(player, state, wave DESC, verified_order);
)sql";

// Each player's best verified run (of the week when ?1 is not empty), ranked.
constexpr const char* kRanked = R"sql(
WITH best AS (
  SELECT r.nonce, p.public_id, CASE WHEN p.name_hidden = 0 THEN p.name END AS name, r.wave, r.verified_order
  FROM runs r JOIN players p ON p.id = r.player
  WHERE r.state = 'verified' AND r.hidden = 0 AND (?1 = '' OR r.week = ?1) AND NOT EXISTS (
    SELECT 1 FROM runs o WHERE o.player = r.player AND o.state = 'verified' AND o.hidden = 0 AND (?1 = '' OR o.week = ?1)
    AND (o.wave > r.wave OR (o.wave = r.wave AND o.verified_order < r.verified_order)))),
ranked AS (SELECT ROW_NUMBER() OVER (ORDER BY wave DESC, verified_order ASC) AS rank, * FROM best)
)sql";

}  // namespace

// Closing a null handle does nothing, so a store that was never opened may be destroyed.
SqliteStore::~SqliteStore() { sqlite3_close(db_); }

bool SqliteStore::open(const std::string& path, std::string& why) {
    // NOFOLLOW refuses a path that is a symbolic link. The handle is normally set even when the
    // open fails, which lets the error text below be read from it.
    const bool opened =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) == SQLITE_OK;
    // Before the schema: another process may be making it at the same moment.
    if (opened) sqlite3_busy_timeout(db_, kBusyMs);
    if (!opened || sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !addMissingColumns()) {
        why = "cannot open the database " + path + ": " + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SqliteStore::addMissingColumns() {
    for (const AddedColumn& c : kAddedColumns) {
        SqliteQuery has(db_, "SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?");
        // COUNT gives a row even for no match, so a missing row means that the query itself
        // failed.
        if (!has.bind(std::string(c.table)).bind(std::string(c.column)).row()) return false;
        if (has.integer(0) != 0) continue;
        // Our own constant names, never anything a client sent.
        const std::string alter =
            std::string("ALTER TABLE ") + c.table + " ADD COLUMN " + c.column + " " + c.type;
        if (sqlite3_exec(db_, alter.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    }
    return true;
}

// False when the public id is already taken, through its UNIQUE constraint.
bool SqliteStore::addPlayer(const std::string& id, const std::string& secretHash, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return SqliteQuery(db_, "INSERT INTO players(public_id, secret_hash, created) VALUES(?, ?, ?)")
        .bind(id)
        .bind(secretHash)
        .bind(now)
        .run();
}

std::optional<std::string> SqliteStore::secretHashOf(const std::string& player) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery q(db_, "SELECT secret_hash FROM players WHERE public_id = ?");
    if (!q.bind(player).row()) return std::nullopt;
    return q.text(0);
}

// A hidden name and one never set both come back as an empty string, not as nullopt.
std::optional<std::string> SqliteStore::nameOf(const std::string& player) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery q(db_, "SELECT CASE WHEN name_hidden = 0 THEN name END FROM players WHERE public_id = ?");
    if (!q.bind(player).row()) return std::nullopt;
    return q.text(0);
}

// Leaves name_hidden alone, so a hidden player who renames stays hidden.
void SqliteStore::setName(const std::string& player, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery(db_, "UPDATE players SET name = ? WHERE public_id = ?").bind(name).bind(player).run();
}

void SqliteStore::startRun(const std::string& run, const std::string& player, uint64_t seed, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    insertRun(run, player, seed, now);
}

// A nonce already in use breaks the primary key and gives false. The seed is stored as the signed
// number with the same bits: 18446744073709551615 becomes -1, and startedRun casts it back.
bool SqliteStore::insertRun(const std::string& run, const std::string& player, uint64_t seed, int64_t now) {
    return SqliteQuery(db_,
                       "INSERT INTO runs(nonce, player, seed, started, state) "
                       "SELECT ?, id, ?, ?, 'started' FROM players WHERE public_id = ?")
        .bind(run)
        .bind(static_cast<int64_t>(seed))
        .bind(now)
        .bind(player)
        .run();
}

// Gives the run that the player's counter is bound to: `run` for a new counter, the earlier run
// for a repeated one, so a repeated request gets the same answer. It is empty when that earlier
// run has been removed, since the counter stays used.
std::string SqliteStore::startOfflineRun(const std::string& run, const std::string& player, uint64_t counter,
                                         uint64_t seed, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // IMMEDIATE takes the write lock before the lookup, so no other connection can use the counter
    // between the lookup and the insert.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return {};
    std::string bound;
    bool used = false;
    {
        // The inner block finalizes this query before the transaction ends, so that it holds no
        // read open past it.
        SqliteQuery q(
            db_,
            "SELECT o.nonce, EXISTS(SELECT 1 FROM runs r WHERE r.nonce = o.nonce) FROM offline_runs o "
            "WHERE o.player = (SELECT id FROM players WHERE public_id = ?) AND o.counter = ?");
        used = q.bind(player).bind(static_cast<int64_t>(counter)).row();
        if (used && q.integer(1) != 0) bound = q.text(0);
    }
    // Should insertRun fail, `bound` stays empty and the rollback takes the counter's row back as
    // well.
    if (!used &&
        SqliteQuery(db_,
                    "INSERT INTO offline_runs(player, counter, nonce) SELECT id, ?, ? FROM players WHERE "
                    "public_id = ?")
            .bind(static_cast<int64_t>(counter))
            .bind(run)
            .bind(player)
            .run() &&
        insertRun(run, player, seed, now))
        bound = run;
    // Only a new counter wrote anything.
    sqlite3_exec(db_, bound == run ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return bound;
}

// Finds a run in any state, in spite of the name; the caller must look at the state. The digest is
// empty until a log is submitted.
std::optional<StartedRun> SqliteStore::startedRun(const std::string& run) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery q(
        db_,
        "SELECT p.public_id, r.seed, r.state, r.log_digest FROM runs r JOIN players p ON p.id = r.player "
        "WHERE nonce = ?");
    if (!q.bind(run).row()) return std::nullopt;
    return StartedRun{q.text(0), static_cast<uint64_t>(q.integer(1)), q.text(2), q.text(3)};
}

ScoreStore::SubmitOutcome SqliteStore::submit(const Submission& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a started run takes a log, once; the digest's uniqueness refuses the same log on another run.
    SqliteQuery q(
        db_,
        "UPDATE runs SET state = ?, reason = ?, log = ?, log_digest = ?, build = ?, claimed_wave = ?, "
        "week = ?, "
        "submitted = ? WHERE nonce = ? AND state = 'started' AND NOT EXISTS "
        "(SELECT 1 FROM runs WHERE log_digest = ?)");
    // A refused submission keeps its log and digest with the refusal as its reason, but claimJob
    // never sees it.
    q.bind(std::string(s.refusal.empty() ? "queued" : "failed"))
        .bind(s.refusal)
        .blob(s.log)
        .bind(s.digest)
        .bind(s.build)
        .bind(s.claimedWave)
        .bind(s.week)
        .bind(s.now)
        .bind(s.run)
        .bind(s.digest);
    q.run();
    if (sqlite3_changes(db_) == 1) return SubmitOutcome::Accepted;
    // The state is asked first to tell the two refusals apart: the same log sent twice for one run
    // is AlreadySubmitted, and sent for a second started run it is DuplicateLog.
    SqliteQuery state(db_, "SELECT state FROM runs WHERE nonce = ?");
    if (state.bind(s.run).row() && state.text(0) != "started") return SubmitOutcome::AlreadySubmitted;
    return SubmitOutcome::DuplicateLog;
}

// Picks and marks the oldest submission in one statement, so two workers cannot get the same job.
// A claim made before staleBefore counts as abandoned: with 900, one made at 899 is taken over and
// one made at 900 is left alone.
std::optional<VerifyJob> SqliteStore::claimJob(int64_t now, int64_t staleBefore) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A new token for every claim, so that a worker whose job was taken over no longer matches in
    // finishJob or releaseJob.
    const std::string claim = PlayerKeys::randomHex(kClaimBytes);
    SqliteQuery q(db_,
                  "UPDATE runs SET state = 'claimed', claim = ?1, claimed_at = ?2 WHERE nonce = "
                  "(SELECT nonce FROM runs WHERE state = 'queued' OR (state = 'claimed' AND claimed_at < ?3) "
                  "ORDER BY submitted, nonce LIMIT 1) RETURNING nonce, build, log, claimed_wave");
    if (!q.bind(claim).bind(now).bind(staleBefore).row()) return std::nullopt;
    // The columns are copied out before q is finalized, and q goes before the lock does.
    return VerifyJob{q.text(0), claim, q.text(1), q.text(2), q.integer(3)};
}

void SqliteStore::finishJob(const VerifyJob& job, bool verified, const std::string& reason, int64_t wave) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A verified run gets the highest order so far plus one, the first getting 1, and a failed run
    // gets NULL. After 7 comes 8; if run 8 is then removed, 8 is given again, still above all that
    // remain. The order breaks ties between equal waves, so the maximum must be read in the same
    // statement.
    SqliteQuery(
        db_,
        "UPDATE runs SET state = ?1, reason = ?2, wave = ?3, verified_order = CASE WHEN ?1 = 'verified' THEN "
        "(SELECT COALESCE(MAX(verified_order), 0) + 1 FROM runs) END "
        "WHERE nonce = ?4 AND state = 'claimed' AND claim = ?5")
        .bind(std::string(verified ? "verified" : "failed"))
        .bind(reason)
        .bind(wave)
        .bind(job.run)
        .bind(job.claim)
        .run();
}

// For a job given up without a result. `submitted` is not touched, so the run takes its old place
// in the queue.
void SqliteStore::releaseJob(const VerifyJob& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery(
        db_,
        "UPDATE runs SET state = 'queued', claim = NULL, claimed_at = NULL WHERE nonce = ? AND claim = ?")
        .bind(job.run)
        .bind(job.claim)
        .run();
}

// Asks for no claim token, so it must run before any worker starts, or live jobs would be queued a
// second time.
void SqliteStore::requeueClaimed() {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery(db_,
                "UPDATE runs SET state = 'queued', claim = NULL, claimed_at = NULL WHERE state = 'claimed'")
        .run();
}

std::optional<RunVerdict> SqliteStore::verdict(const std::string& run) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery q(db_, "SELECT state, reason, claimed_wave, wave, hidden FROM runs WHERE nonce = ?");
    if (!q.bind(run).row()) return std::nullopt;
    return RunVerdict{q.text(0), q.text(1), q.integer(2), q.integer(3), q.integer(4) != 0};
}

// A hidden run or one not verified looks the same to the caller as an unknown one.
std::optional<std::string> SqliteStore::verifiedLog(const std::string& run) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery q(db_, "SELECT log FROM runs WHERE nonce = ? AND state = 'verified' AND hidden = 0");
    if (!q.bind(run).row()) return std::nullopt;
    return q.text(0);
}

// `sql` must continue the WITH clause of kRanked and select rank, nonce, public_id, name and wave
// in that order. The week is ?1, the player ?2 and `a` ?3.
std::vector<BoardEntry> SqliteStore::board(const char* sql, const std::string& week,
                                           const std::string& player, int64_t a) {
    std::lock_guard<std::mutex> lock(mutex_);
    // kRanked keeps a run only if the same player has no better one. With waves 12 (order 3), 12
    // (order 5) and 9, the run of order 3 stays. Another player's 12 with order 4 then ranks just
    // below it, so ranks are not shared.
    SqliteQuery q(db_, std::string(kRanked) + sql);
    q.bind(week).bind(player).bind(a);
    std::vector<BoardEntry> out;
    while (q.row())
        out.push_back({q.integer(0), q.text(1), q.text(2), q.null(3) ? "" : q.text(3), q.integer(4)});
    return out;
}

std::vector<BoardEntry> SqliteStore::top(const std::string& week, int count) {
    // `?2 = ?2` is true for any text, so the player that board() binds has no effect here.
    return board(
        "SELECT rank, nonce, public_id, name, wave FROM ranked WHERE ?2 = ?2 AND rank <= ?3 ORDER BY rank",
        week, "", count);
}

std::vector<BoardEntry> SqliteStore::around(const std::string& week, const std::string& player, int reach) {
    // For rank 5 and reach 2 this gives ranks 3 to 7; for rank 1 the lower bound is -1 and ranks 1
    // to 3 come back. A player with no ranked run makes both bounds NULL, which matches nothing.
    return board(
        "SELECT rank, nonce, public_id, name, wave FROM ranked WHERE rank BETWEEN "
        "(SELECT rank FROM ranked WHERE public_id = ?2) - ?3 AND (SELECT rank FROM ranked WHERE public_id = "
        "?2) + ?3 "
        "ORDER BY rank",
        week, player, reach);
}

// The owner is part of the condition, so another player's run is left alone and gives false.
bool SqliteStore::removeRun(const std::string& player, const std::string& run) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery(db_,
                "DELETE FROM runs WHERE nonce = ? AND player = (SELECT id FROM players WHERE public_id = ?)")
        .bind(run)
        .bind(player)
        .run();
    return sqlite3_changes(db_) == 1;
}

bool SqliteStore::removePlayer(const std::string& player) {
    std::lock_guard<std::mutex> lock(mutex_);
    // One transaction: a player is never left half removed.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    // The players row must go last, because the other two deletes find the player's row id through
    // it. The count then belongs to that last delete, and an unknown player gives 0 and a
    // rollback.
    const bool removed =
        SqliteQuery(db_, "DELETE FROM runs WHERE player = (SELECT id FROM players WHERE public_id = ?)")
            .bind(player)
            .run() &&
        SqliteQuery(db_,
                    "DELETE FROM offline_runs WHERE player = (SELECT id FROM players WHERE public_id = ?)")
            .bind(player)
            .run() &&
        SqliteQuery(db_, "DELETE FROM players WHERE public_id = ?").bind(player).run() &&
        sqlite3_changes(db_) == 1;
    return sqlite3_exec(db_, removed ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK &&
           removed;
}

// Only the flag changes: the verdict and order stay, so showing the run again restores its place.
// SQLite counts a matched row even when its value stays the same, so hiding twice is true both
// times.
bool SqliteStore::hideRun(const std::string& run, bool hidden) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery(db_, "UPDATE runs SET hidden = ? WHERE nonce = ?").bind(int64_t{hidden}).bind(run).run();
    return sqlite3_changes(db_) == 1;
}

// The name itself is kept and reappears when the flag is cleared; the player's runs stay ranked
// meanwhile.
bool SqliteStore::hideName(const std::string& player, bool hidden) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteQuery(db_, "UPDATE players SET name_hidden = ? WHERE public_id = ?")
        .bind(int64_t{hidden})
        .bind(player)
        .run();
    return sqlite3_changes(db_) == 1;
}
