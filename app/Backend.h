// Chooses the platform a run uses. Headless is the only backend so far; a run without --headless
// also runs headless (for a few seconds) until the desktop window exists, and says so.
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

    // Engine seconds a stand-in run lasts when --seconds is not given.
    static constexpr double kStandInSeconds = 5.0;

    static Backend choose(const DriverOptions& opt, eng::HeadlessOptions headless);
};
