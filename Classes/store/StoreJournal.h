// A test-only witness of the store's writes, for the crash tests: they kill the game at random
// instants and must know what the file could hold at that instant. When the environment variable
// TALVEX_STORE_JOURNAL names a file, every write that the store commits appends one line to it: the
// whole stored state as it stands right after the commit (both tables), the journal replaced whole
// and synced before the game goes on. A killed run's journal therefore ends with the last write that
// surely reached the file; the only other state the file may hold is that of the write in flight.
//
// Without the variable nothing is written and each call costs one look at the environment (the
// variable is read at each commit, so a test can turn it on mid-process). The line format, which the
// tests rebuild from the file on their own:
//
//     S 1:BBAGGGG=0 2:NIDASDWE=0 ... | R 0,1,0,0,...      (S -, R -: no such table or row)
//
// with the system rows in ID order and row 0 of the saved-run table in column order.
#pragma once

#include <string>

struct sqlite3;

class StoreJournal {
public:
    static constexpr const char* kVariable = "TALVEX_STORE_JOURNAL";

    // True when the journal's file is set in the environment now.
    static bool enabled();
    // Appends the state seen through `db`, which has just committed a write.
    static void recordCommit(sqlite3* db);
    // Appends the state of the store file at `path`, which has just been replaced whole.
    static void recordState(const std::string& path);
    // The state line of an open connection, as recordCommit writes it (without the line break).
    static std::string stateLine(sqlite3* db);
    // Sets the settings and the saved run that a state line names, on a store whose tables exist;
    // every value is bound, never spliced into the SQL. False when the line is not one stateLine()
    // writes for these tables (the caller compares stateLine() afterwards to be sure).
    static bool applyStateLine(sqlite3* db, const std::string& line);
};
