// Direct access to a store file with the SQLite library, bypassing UserData, so that tests see what is
// really in the file and can shape files as older versions or damage would leave them.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

class RawDb {
public:
    explicit RawDb(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    }
    ~RawDb() { sqlite3_close(db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "?");
        }
        sqlite3_free(error);
    }

    // Every row of a query, each column as text ("NULL" for null).
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
            }
            out.push_back(row);
        }
        sqlite3_finalize(stmt);
        return out;
    }

    // The one integer a query returns.
    int64_t value(const std::string& sql) {
        const auto r = rows(sql);
        if (r.size() != 1 || r[0].size() != 1) {
            ADD_FAILURE() << sql << " gave " << r.size() << " rows";
            return -999;
        }
        return std::stoll(r[0][0]);
    }

    // The whole contents of both tables, for before/after comparisons.
    std::vector<std::vector<std::string>> snapshot() {
        auto all = rows("select * from JINGUENMAN order by ID");
        for (auto& row : rows("select * from GRDTBLE order by ID")) all.push_back(row);
        return all;
    }

private:
    sqlite3* db = nullptr;
};
