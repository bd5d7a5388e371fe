// The command line of `talvex`: which backend, where the data and assets are, the seed, the frame
// step and length of a run, the input script and what to write when the run ends.
//
// Parsing is strict so that a typo in a test or a benchmark fails loudly instead of running some other
// experiment: an unknown option, a missing value or a value that does not read as the right kind of
// number is an error with a usage message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DriverOptions {
    static constexpr const char* kNoScores = "none";
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string dataDir;   // empty: the per-user default
    std::string assetDir;  // empty: the assets beside the binary (AssetFolder)
    std::optional<uint32_t> seed;
    // The seed from outside for the next run begun in this launch (ExternalSeed), as a scores
    // client would hand it.
    std::optional<uint64_t> runSeed;
    // Unix seconds of the stand-in host's wall clock at launch (the dates of unlocks and bests); it
    // then advances with engine time. Unset: the system clock.
    std::optional<int64_t> clock;
    double dt = 1.0 / 60.0;
    bool dtGiven = false;  // a window run steps by real time unless --dt asks for a fixed step
    int windowWidth = 414, windowHeight = 736;
    bool windowGiven = false;  // --window: this size, not the one the window had last time
    std::optional<double> seconds;
    std::string script;
    std::string dump;
    std::string screenshot;
    // The run's log written here when it ends; a log played back, or replayed at full speed to check it.
    std::string record;
    std::string replay;
    std::string verify;
    // The scores service's address in place of the build's; "none" for no service.
    std::optional<std::string> scores;
    // One command on the scores identity instead of a game (IdentityCommands).
    std::string exportIdentity;
    std::string importIdentity;
    std::string playerName;
    // --export-log SLOT FILE: the store's log of that slot ("current", "best" or "last") written to
    // FILE, and no game played.
    std::string exportSlot;
    std::string exportFile;

    // Parses argv[1..]; on failure returns false with a one-line reason in `error`.
    bool parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage(const std::string& program);
};
