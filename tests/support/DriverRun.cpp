/*
 * Turns times, points and run settings into the text and arguments the driver takes, and reads
 * back what a run left: its JSON, and single numbers from its store file.
 */
#include "DriverRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>

std::string fmt(double v) {
    std::ostringstream s;
    s.precision(3);
    s << std::fixed << v;
    return s.str();
}

// Cell 7 is column 2 of row 1, so its centre is (621, 949).
Point cellCentre(int cell) { return {311.0 + 155.0 * (cell % 5), 794.0 + 155.0 * (cell / 5)}; }

std::string tapLine(double t, Point p) { return fmt(t) + " tap " + fmt(p.x) + " " + fmt(p.y) + "\n"; }

RunResult runScripted(const ScriptedRun& run, const std::string& cwd) {
    return runTalvex({"--headless", "--data", run.data, "--seed", run.seed, "--seconds", fmt(run.seconds),
                      "--script", run.script, "--dump", run.dump},
                     cwd, run.limitSeconds);
}

Json parseOrFail(const std::string& text) {
    Json j;
    std::string error;
    EXPECT_TRUE(JsonReader::parse(text, j, error)) << error;
    return j;
}

StoreFile::StoreFile(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here; the null
        // then makes number() return kMissing.
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

StoreFile::~StoreFile() { sqlite3_close(db_); }

int64_t StoreFile::number(const std::string& sql) const {
    if (!db_) return kMissing;
    sqlite3_stmt* st = nullptr;
    int64_t v = kMissing;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        // A NULL column reads as 0, not as kMissing.
        v = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return v;
}
