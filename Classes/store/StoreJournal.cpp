#include "store/StoreJournal.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The journal's path, empty when journalling is off; read once.
const std::string& journalPath() {
    static const std::string path = [] {
        const char* value = std::getenv(StoreJournal::kVariable);
        return std::string(value != nullptr ? value : "");
    }();
    return path;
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

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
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
    const int fd = ::open(journalPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One write of the whole line, then fsync: a kill leaves at most this last line cut short.
    if (writeAll(fd, stateLine(db) + "\n")) ::fsync(fd);
    ::close(fd);
}
