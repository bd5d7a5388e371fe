// The short account a run without --headless prints while there is no window: the scene it ended
// in, how long it ran and which sounds it started.
#pragma once

#include <string>

class RunSummary {
public:
    static std::string text(unsigned long long frames);
};
