// A fixed mid-game run for the driver: a store planted with a run saved before wave 30 (20 dice of
// every colour with one to five pips, every colour upgraded a few levels, the fast speed mode on),
// and a script that resumes it from the menu and plays several waves with the fast button held, so
// every missile kind flies. The driver benchmark times it; a test holds its dump to the reference
// the game gave before the frame loop was made faster.
#pragma once

#include <string>

#include "support/Subprocess.h"

namespace MidGameRun {

constexpr const char* kSeed = "30";

// Which waves the run plays: the saved run stands before wave `from`, and the script plays `waves`
// of them, then ends inside one more. The same board from an earlier wave makes a longer run. With
// `spawns`, the script first buys that many dice, which land where the gameplay generator says.
struct Span {
    int from = 30;
    int waves = 6;
    int spawns = 0;
};

// Writes the planted store into `dataDir` (created if missing). Resets the director and the live
// game state: run it before, never during, an in-process game.
void plantStore(const std::string& dataDir, Span span = {});
// The script: waves from the resumed battle.
std::string script(Span span = {});
// Engine seconds the run lasts.
double seconds(Span span = {});
// The arguments of one run of `talvex` on a planted `dataDir`, the script at `scriptPath`, the
// dump written to `dumpPath`.
std::vector<std::string> arguments(const std::string& dataDir, const std::string& scriptPath,
                                   const std::string& dumpPath, Span span = {});

// Where record() leaves the planted store and the run's log, inside its folder.
constexpr const char* kDataFolder = "data";
constexpr const char* kLogFile = "run.log";
// Plays the run once in `dir`, recording it: the store planted in kDataFolder, the log written to
// kLogFile.
RunResult record(const TempDir& dir, Span span = {});
// Plays the run over `launches` launches in `dir` (each plays the script on from where the one before
// left, with a seed of its own, a later one buying two dice first), then exports the log the store
// keeps for it to kLogFile, as a player would.
RunResult recordOverLaunches(const TempDir& dir, int launches);

}  // namespace MidGameRun
