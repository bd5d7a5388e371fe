// A fresh install played from its first launch through the menu into a new run, driven only by
// scripted taps, drags and the back key on the HUD, the controls' places read from the game's own
// dumps. RunE2e holds such a run's end to its store; the scores tests record ranked runs this way,
// each on the seed the service (or the offline counter) gave it, as a player's game would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/DriverRun.h"

class FreshRun {
public:
    static constexpr const char* kSeed = "20";
    static constexpr double kSplash = 2.5;   // the splash covers the first scene for 2 s
    static constexpr double kBoardIn = 5.0;  // the battle is built and its how-to popup is up

    // One run recorded from the menu: the log the store kept of it, the wave of its last checkpoint
    // (0 when there is no log) and the commit of the build that wrote it.
    struct Recording {
        RunResult result;
        std::string log;
        uint32_t wave = 0;
        std::string commit;
    };

    // Reads where the menu's and the HUD's controls are from two launches in `dir`; false, with
    // test failures saying why, when one is missing.
    bool findControls(const TempDir& dir);
    // One player whose controls were found once, for the whole test program.
    static const FreshRun& shared();

    // A simple player's script of `attempts` waves; `end` gets the engine time it needs.
    std::string strategy(int attempts, double& end) const;

    // One headless launch on the data folder `name`-data in `dir`, playing `script` for `seconds`,
    // its dump written to `name`.json; `extra` options are added.
    RunResult run(const TempDir& dir, const std::string& name, const std::string& script, double seconds,
                  const std::vector<std::string>& extra = {}) const;

    // The strategy's `attempts` waves played in a fresh data folder from the menu, the run given
    // `runSeed` from outside, then the store's log of it exported: the current run's, or the last
    // finished one's when the run was lost.
    Recording record(const TempDir& dir, const std::string& name, uint64_t runSeed, int attempts) const;

    Point menuPlay, start, spawn, fast;
    std::vector<Point> upgrades;

private:
    Script intoBattle() const;
};
