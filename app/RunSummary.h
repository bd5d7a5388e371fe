// The short account a run without --headless prints when it could not have a window: why, and that
// it ran headless instead; the scene it ended in, how long it ran and which sounds it started.
#pragma once

#include <string>

class RunSummary {
public:
    static std::string text(const std::string& reason, unsigned long long frames);
};
