// The player's window is a program of its own, `talvex-window`, that `talvex` hands a windowed run
// over to. The window brings SDL, GL and some fifty libraries of sound and display servers, whose
// loading was most of a headless launch; the driver that tests, bots and replays start again and again
// loads none of them. The hand-over replaces the process (same process id, same command line), before
// the data folder is locked or the store opened, so the window program does the whole launch itself.
#pragma once

#include <string>

class WindowProgram {
public:
    // The window program beside the running executable (a build folder) or where an installed
    // `talvex` has it (libexec/talvex of its prefix); empty when neither exists.
    static std::string locate();
    // The same, for an executable at `exe` (a test names one).
    static std::string locateFor(const std::string& exe);
    // Runs the window program in place of this process with the same arguments, and `--assets
    // assetDir` after them unless it is empty (the command line named the folder itself). Returns
    // only when that failed, saying why in `why`.
    static void handOver(int argc, char** argv, const std::string& assetDir, std::string& why);
};
