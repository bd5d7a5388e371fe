/*
 * Keeps run logs as blob rows in the store's SQLite file, told apart by a slot number. append()
 * adds rows to slot 0, finishRun() moves them to slot 2 and may copy them to slot 1, and read()
 * joins a slot's rows in id order. None of the functions opens a transaction, so making a change
 * atomic with a save is up to the caller.
 */
#include "store/RunLogTable.h"

#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/runlog/RunLog.h"

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS RUNLOG(id INTEGER PRIMARY KEY, slot INTEGER NOT NULL, bytes BLOB NOT NULL);";

bool exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    eng::log("SQL error: %s", error != nullptr ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return false;
}

bool hasTable(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='RUNLOG'",
                                    -1, &stmt, nullptr) == SQLITE_OK &&
                 sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

}  // namespace

bool RunLogTable::append(sqlite3* db, const std::vector<uint8_t>& bytes) {
    if (db == nullptr) return false;
    // Nothing to add counts as success, and the table is not created for it.
    if (bytes.empty()) return true;
    if (!exec(db, kCreate)) return false;
    sqlite3_stmt* stmt = nullptr;
    // With id left out, SQLite gives the row one more than the largest id present, so id order is
    // append order. SQLITE_STATIC makes no copy of the blob, which is fine as `bytes` outlives the
    // statement.
    bool ok = sqlite3_prepare_v2(db, "INSERT INTO RUNLOG(slot, bytes) VALUES(0, ?)", -1, &stmt, nullptr) ==
                  SQLITE_OK &&
              sqlite3_bind_blob(stmt, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC) ==
                  SQLITE_OK &&
              sqlite3_step(stmt) == SQLITE_DONE;
    // Taken before the finalize, while the message still belongs to the failed step.
    if (!ok) eng::log("SQL error: %s", sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return ok;
}

std::string RunLogTable::read(sqlite3* db, Slot slot) {
    std::string out;
    if (db == nullptr || !hasTable(db)) return out;
    const int64_t total = size(db, slot);
    // Checked before any row is loaded, so an oversized log costs no memory; it reads as no log.
    if (total <= 0 || static_cast<uint64_t>(total) > eng::RunLogLimits::kMaxLogBytes) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT bytes FROM RUNLOG WHERE slot = ? ORDER BY id", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        return out;
    }
    sqlite3_bind_int(stmt, 1, slot);
    out.reserve(static_cast<size_t>(total));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(stmt, 0);
        const int length = sqlite3_column_bytes(stmt, 0);
        if (blob != nullptr) out.append(static_cast<const char*>(blob), static_cast<size_t>(length));
    }
    sqlite3_finalize(stmt);
    // A table that could not be read to its end holds no log we can vouch for.
    if (rc != SQLITE_DONE) out.clear();
    return out;
}

int64_t RunLogTable::size(sqlite3* db, Slot slot) {
    if (db == nullptr) return -1;
    if (!hasTable(db)) return 0;
    sqlite3_stmt* stmt = nullptr;
    int64_t total = -1;
    // SUM over no rows is NULL, which COALESCE turns into 0, leaving -1 for a query that failed.
    if (sqlite3_prepare_v2(db, "SELECT COALESCE(SUM(LENGTH(bytes)), 0) FROM RUNLOG WHERE slot = ?", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_int(stmt, 1, slot);
        if (sqlite3_step(stmt) == SQLITE_ROW) total = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return total;
}

bool RunLogTable::finishRun(sqlite3* db, bool best) {
    // Covers two cases: a null database fails, while a missing table is success with nothing to
    // move.
    if (db == nullptr || !hasTable(db)) return db != nullptr;
    // The order matters: slot 2 is emptied before slot 0 moves into it, or two logs would run
    // together. The best log is then copied from slot 2, where the run now is. Rows 10 and 11 of
    // slot 0 become slot 2, and their copies get new, higher ids in the same order.
    std::string sql = "DELETE FROM RUNLOG WHERE slot = 2; UPDATE RUNLOG SET slot = 2 WHERE slot = 0;";
    if (best)
        sql +=
            "DELETE FROM RUNLOG WHERE slot = 1; INSERT INTO RUNLOG(slot, bytes) SELECT 1, bytes FROM RUNLOG "
            "WHERE slot = 2 ORDER BY id;";
    return exec(db, sql);
}

bool RunLogTable::dropCurrent(sqlite3* db) {
    if (db == nullptr || !hasTable(db)) return db != nullptr;
    return exec(db, "DELETE FROM RUNLOG WHERE slot = 0;");
}
