// One run of the driver that the crash tests end with SIGKILL, as a phone ends an app it no longer
// shows: no destructor, no flush, no exit handler runs. The run journals the store's writes (see
// Classes/store/StoreJournal.h) so the test knows which writes surely reached the file.
#pragma once

#include <string>
#include <vector>

struct KillPlan {
    // Kill this many seconds after the start, wall time...
    double afterSeconds = 0;
    // ...or, when above 0, once the journal holds this many entries, plus `extraMicros`.
    int afterWrites = 0;
    int extraMicros = 0;
};

struct KillOutcome {
    bool killed = false;  // false: the run ended by itself first
    bool startFailed = false;
    int exitStatus = -1;     // when the run ended by itself: its exit status, -1 when a signal ended it
    double wallSeconds = 0;  // from the start to the kill (or the end)
};

class KilledRun {
public:
    // Runs TALVEX_BINARY with `args`, its output discarded, the journal in `journal`; ends it as planned.
    // A run that neither ends nor reaches its kill within `limitSeconds` is killed as well.
    static KillOutcome run(const std::vector<std::string>& args, const std::string& journal,
                           const KillPlan& plan, double limitSeconds = 120);

    // The complete entries of a journal (a last line cut short by the kill is left out).
    static std::vector<std::string> journalEntries(const std::string& journal);
};
