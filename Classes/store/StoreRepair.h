// What launch does with a store file that damage or an edit has left unusable in part, so that a
// player keeps every value the file still holds and the game can store the run again:
//
// - A file that SQLite cannot read as a database (cut short, overwritten, not a database at all) is
//   kept as "UserData.sqlite.damaged" (or ".damaged-2", ...), never deleted, and whatever of it can
//   still be read (the settings by ID, row 0 of the saved run) is carried into a fresh file. A kill at
//   any step of that leaves the damaged file in place (the next launch repairs it again) or the
//   salvaged store committed in its place, never no store; what a cut-short repair left beside the
//   file (".reading", ".salvaged") goes at the next launch.
// - Settings whose rows are missing come back with their initial values; columns missing from the
//   saved-run table are added holding 0. Without them every later update of that row or setting
//   would fail, and a full save (one transaction) would never again reach the file.
//
// Each step logs what it found. On a healthy file nothing is written.
#pragma once

#include <functional>
#include <string>

class StoreRepair {
public:
    // Before the tables are prepared. True when the file was set aside and the salvaged store is in
    // its place.
    static bool setAsideIfDamaged(const std::string& path);
    // After the tables are prepared: the missing rows and columns above.
    static void restoreMissing(const std::string& path);
    // Removes the files a repair cut short left beside the store.
    static void cleanLeftovers(const std::string& path);
    // For the crash tests: called before each step of a repair that changes the folder, numbered from
    // 0 since the hook was set (an empty hook: none).
    static void setStepHook(std::function<void(int step)> hook);
};
