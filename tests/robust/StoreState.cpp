/*
 * Turns a store file into one line of text and such a line back into numbers. Reading runs one
 * query per table and joins the rows as text, with "-" for a table that cannot be queried; the
 * constructor cuts the line at the same separators. Both directions rely on the saved-run columns
 * standing in the order that recordColumns() lists.
 */
#include "StoreState.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// Rows of a query with their columns as text; nullopt when the query cannot run.
std::optional<std::vector<std::vector<std::string>>> query(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            // The text belongs to SQLite and goes stale at the next step or finalize, so it is
            // copied here; a NULL column becomes the word NULL, which number() later reads as 0.
            row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

// A stored value as a number; text that is not a whole number reads as 0, as SQLite itself reads it.
int64_t number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

std::string StoreState::read(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return "S - | R -";
    sqlite3* db = nullptr;
    // Without the create flag, opening never makes a new file.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which has to be closed too. The returned
        // word lacks the "S " prefix, so a StoreState built from it has both flags false.
        sqlite3_close(db);
        return "unreadable";
    }
    std::string line = "S ";
    if (auto rows = query(db, "select ID, NAME, DATA from JINGUENMAN order by ID")) {
        // A table without rows adds nothing, not "-", so it still counts as having settings.
        for (size_t i = 0; i < rows->size(); ++i) {
            const auto& r = (*rows)[i];
            line += (i > 0 ? " " : "") + r[0] + ":" + r[1] + "=" + r[2];
        }
    } else {
        line += "-";
    }
    line += " | R ";
    auto record = query(db, "select * from GRDTBLE where ID = 0");
    if (!record || record->empty()) {
        line += "-";
    } else {
        for (size_t c = 0; c < (*record)[0].size(); ++c) line += (c > 0 ? "," : "") + (*record)[0][c];
    }
    sqlite3_close(db);
    return line;
}

const std::vector<std::string>& StoreState::recordColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> c = {"ID", "STAGE", "COIN", "SPAWNCNT"};
        // Three columns per cell after the first four: DICE4LEVEL is at index 4 + 4 * 3 + 2 = 18,
        // and the whole list has 86 names.
        for (int i = 0; i < 25; ++i) {
            for (const char* part : {"EXIST", "COLORTYPE", "LEVEL"})
                c.push_back("DICE" + std::to_string(i) + part);
        }
        for (int u = 0; u < 6; ++u) c.push_back("UPGRADE" + std::to_string(u));
        c.push_back("LAST");
        return c;
    }();
    return columns;
}

StoreState::StoreState(const std::string& line) {
    const size_t bar = line.find(" | R ");
    if (line.rfind("S ", 0) != 0 || bar == std::string::npos) return;
    const std::string system = line.substr(2, bar - 2);
    const std::string row = line.substr(bar + 5);
    hasSettings = system != "-";
    if (hasSettings) {
        std::istringstream in(system);
        std::string item;
        while (in >> item) {
            // First colon, last equals sign: "3:NAME=0" gives settings[3] = 0, even if the name
            // itself holds either character.
            const size_t colon = item.find(':'), eq = item.rfind('=');
            if (colon == std::string::npos || eq == std::string::npos) continue;
            settings[static_cast<int>(number(item.substr(0, colon)))] = number(item.substr(eq + 1));
        }
    }
    hasRecord = row != "-";
    if (hasRecord) {
        std::istringstream in(row);
        std::string value;
        for (const std::string& name : recordColumns()) {
            // A row with too few values leaves the remaining names out of the map, and column()
            // then throws for them.
            if (!std::getline(in, value, ',')) break;
            record[name] = number(value);
        }
    }
}

std::optional<int64_t> StoreState::setting(int id) const {
    auto it = settings.find(id);
    if (it == settings.end()) return std::nullopt;
    return it->second;
}
