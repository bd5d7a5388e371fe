// The store's table of run logs ("RUNLOG"): each save appends its bytes as one row of the current
// run's slot, in the save's own transaction; a log is its slot's rows in order. When a run ends its
// log becomes the last finished run's and, for a new best, the best run's too; the others go. The
// recorder keeps the current log within RunLogLimits::kMaxLogBytes (it drops a longer one), so the
// table stays within three such logs. A file without the table reads as runs with no log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

class RunLogTable {
public:
    static constexpr const char* kTable = "RUNLOG";
    enum Slot : int { kCurrent = 0, kBest = 1, kLastFinished = 2 };

    // Appends to the current run's log (creating the table the first time); false when it failed.
    static bool append(sqlite3* db, const std::vector<uint8_t>& bytes);
    // The slot's whole log; empty when there is none (no table, no rows, unreadable).
    static std::string read(sqlite3* db, Slot slot);
    // The slot's size in bytes, -1 when it cannot be read.
    static int64_t size(sqlite3* db, Slot slot);
    // The current run's log becomes the last finished one's, and the best one's when `best`.
    static bool finishRun(sqlite3* db, bool best);
    // Forgets the current run's log.
    static bool dropCurrent(sqlite3* db);
};
