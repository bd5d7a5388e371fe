#include "store/StoreJournal.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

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
