/*
 * Runs one prepared statement from binding to reading: bind calls chain, then row() or run() steps
 * it, and the column readers apply to the row that row() just reached. SQL that fails to prepare
 * leaves a null statement, which both stepping calls report as false. There is no reset, so each
 * execution takes a new object.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

// One SQLite statement with its parameters bound in order, finalized when it goes: the store binds
// every value a client sent, so none of it is ever SQL.
class SqliteQuery {
public:
    SqliteQuery(sqlite3* db, const std::string& sql) {
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr);
    }
    ~SqliteQuery() { sqlite3_finalize(st_); }
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& bind(const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be bound.
        sqlite3_bind_text(st_, ++n_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteQuery& blob(const std::string& bytes) {
        sqlite3_bind_blob(st_, ++n_, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteQuery& bind(int64_t v) {
        sqlite3_bind_int64(st_, ++n_, v);
        return *this;
    }
    // False means the end of the rows or an error alike.
    bool row() { return st_ != nullptr && sqlite3_step(st_) == SQLITE_ROW; }
    bool run() {
        if (st_ == nullptr) return false;
        const int rc = sqlite3_step(st_);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    int64_t integer(int col) { return sqlite3_column_int64(st_, col); }
    // Read by length, so zero bytes inside a log survive; NULL comes back as an empty string.
    std::string text(int col) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, col));
        return p == nullptr ? std::string()
                            : std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col)));
    }
    bool null(int col) { return sqlite3_column_type(st_, col) == SQLITE_NULL; }

private:
    sqlite3_stmt* st_ = nullptr;
    // SQLite numbers parameters from 1, hence the increment before each use: the third bind fills
    // ?3, however often the SQL repeats it.
    int n_ = 0;
};
