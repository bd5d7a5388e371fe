// Chooses the platform a run uses: the desktop window for a player, headless for --headless. Where
// no window can be had (no display, or a build without the desktop backend) a player's run falls back
// to headless for a few seconds and prints what happened. A player's window keeps its size and place
// in $XDG_CONFIG_HOME/talvex/window.conf.
#pragma once

#include <memory>
#include <string>

#include "DriverOptions.h"
#include "engine/platform/headless/HeadlessPlatform.h"

struct Backend {
    std::unique_ptr<eng::Platform> platform;
    eng::HeadlessPlatform* headless = nullptr;  // the platform, when it is the headless one
    // The user asked for a window but got the headless stand-in: print a summary of the run.
    bool standIn = false;
    // Why there was no window, as the player reads it ("no display to open a window on").
    std::string standInReason;
    bool windowed = false;

    // Engine seconds a stand-in run lasts when --seconds is not given.
    static constexpr double kStandInSeconds = 5.0;

    // A player's run on a machine with a display: it gets a window.
    static bool wantsWindow(const DriverOptions& opt);
    // `dataDir` is the data folder this run holds. `noWindow`, when not empty, says why a run that
    // wants a window cannot have one (the window program could not be started).
    static Backend choose(const DriverOptions& opt, const std::string& dataDir, eng::HeadlessOptions headless,
                          const std::string& noWindow = {});
    // A player's launch that found the data folder held: asks the game holding it to bring its window
    // forward. False when this launch would have had no window or the request could not be left.
    static bool askRunningWindowForward(const DriverOptions& opt, const std::string& dataDir);
};
