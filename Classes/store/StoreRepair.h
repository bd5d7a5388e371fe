// What launch does with a store file that damage or an edit has left unusable in part, so that a
// player keeps every value the file still holds and the game can store the run again:
//
// - A file that SQLite cannot read as a database (cut short, overwritten, not a database at all) is
//   moved aside to "UserData.sqlite.damaged" (or ".damaged-2", ...), never deleted, and whatever of it
//   can still be read (the settings by ID, row 0 of the saved run) is carried into a fresh file.
// - Settings whose rows are missing come back with their initial values; columns missing from the
//   saved-run table are added holding 0. Without them every later update of that row or setting
//   would fail, and a full save (one transaction) would never again reach the file.
//
// Each step logs what it found. On a healthy file nothing is written.
#pragma once

#include <string>

class StoreRepair {
public:
    // Before the tables are prepared. True when the file was moved aside.
    static bool setAsideIfDamaged(const std::string& path);
    // After the tables are prepared: the missing rows and columns above.
    static void restoreMissing(const std::string& path);
};
