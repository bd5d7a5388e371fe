#include "store/StoreJournal.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

namespace {

// The journal's path, empty when journalling is off. Read at every commit, not once: a test process
// turns journalling on after other tests have used the store.
std::string journalPath() {
    const char* value = std::getenv(StoreJournal::kVariable);
    return value != nullptr ? value : "";
}

// Every row of a query, its columns as text joined by `columnSep`, rows joined by `rowSep` (nothing for
// no row). False when the query cannot run (a table that does not exist).
bool joinRows(sqlite3* db, const char* sql, const char* columnSep, const char* rowSep, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    bool firstRow = true;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (!firstRow) out += rowSep;
        firstRow = false;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (c > 0) out += columnSep;
            const unsigned char* text = sqlite3_column_text(stmt, c);
            out += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
        }
    }
    sqlite3_finalize(stmt);
    return true;
}

}  // namespace

bool StoreJournal::enabled() { return !journalPath().empty(); }

std::string StoreJournal::stateLine(sqlite3* db) {
    std::string system;
    if (!joinRows(db, "select ID || ':' || NAME || '=' || DATA from JINGUENMAN order by ID", "", " ",
                  system)) {
        system = "-";
    }
    std::string record;
    if (!joinRows(db, "select * from GRDTBLE where ID = 0", ",", ";", record) || record.empty()) record = "-";
    return "S " + system + " | R " + record;
}

void StoreJournal::recordCommit(sqlite3* db) {
    if (!enabled() || db == nullptr) return;
    // The journal so far and this line, written whole beside it and renamed into place (synced): a
    // kill leaves the journal as it was before this commit or with this line, never cut short.
    std::string text;
    {
        std::ifstream in(journalPath(), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string error;
    if (!eng::AtomicFile::write(journalPath(), text + stateLine(db) + "\n", error))
        eng::log("store journal: %s", error.c_str());
}

void StoreJournal::recordState(const std::string& path) {
    if (!enabled()) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) recordCommit(db);
    sqlite3_close(db);
}

namespace {

// A whole number as stateLine() writes one, and nothing else.
bool readInteger(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && last == end;
}

bool bindAndStep(sqlite3* db, const std::string& sql, int64_t first, int64_t second) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
              sqlite3_bind_int64(stmt, 1, first) == SQLITE_OK &&
              sqlite3_bind_int64(stmt, 2, second) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok;
}

// "1:NAME=0 2:NAME=5 ...": each row's value by its ID.
bool applySettings(sqlite3* db, const std::string& part) {
    size_t at = 0;
    while (at < part.size()) {
        size_t end = part.find(' ', at);
        if (end == std::string::npos) end = part.size();
        const std::string item = part.substr(at, end - at);
        const size_t colon = item.find(':'), equals = item.rfind('=');
        int64_t id = 0, value = 0;
        if (colon == std::string::npos || equals == std::string::npos || equals < colon ||
            !readInteger(item.substr(0, colon), id) || !readInteger(item.substr(equals + 1), value))
            return false;
        if (!bindAndStep(db, "UPDATE JINGUENMAN SET DATA = ?1 WHERE ID = ?2", value, id)) return false;
        at = end + 1;
    }
    return true;
}

// "0,1,2,...": every column of row 0, in the table's column order (its ID first).
bool applyRecord(sqlite3* db, const std::string& part) {
    std::vector<std::string> columns;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(GRDTBLE)", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    }
    sqlite3_finalize(stmt);
    size_t at = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        size_t end = part.find(',', at);
        if (end == std::string::npos) end = part.size();
        int64_t value = 0;
        if (at > part.size() || !readInteger(part.substr(at, end - at), value)) return false;
        // The column names are the table's own; only the value comes from the line.
        if (c > 0 &&
            !bindAndStep(db, "UPDATE GRDTBLE SET \"" + columns[c] + "\" = ?1 WHERE ID = ?2", value, 0))
            return false;
        at = end + 1;
    }
    return !columns.empty() && at == part.size() + 1;
}

}  // namespace

bool StoreJournal::applyStateLine(sqlite3* db, const std::string& line) {
    const std::string separator = " | R ";
    const size_t split = line.find(separator);
    if (db == nullptr || line.rfind("S ", 0) != 0 || split == std::string::npos) return false;
    return applySettings(db, line.substr(2, split - 2)) &&
           applyRecord(db, line.substr(split + separator.size()));
}
