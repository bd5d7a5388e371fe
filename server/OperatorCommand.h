// The operator's commands on the store, run as `talvex-scores --data DIR [--postgres CONNINFO]
// COMMAND ID` beside a running service or with none: hiding an entry or a player's name from the
// boards, and showing it again. Nothing is deleted, so a hide can be undone.
#pragma once

#include <string>
#include <vector>

#include "ScoresConfig.h"

class OperatorCommand {
public:
    static constexpr const char* kUsage =
        "       talvex-scores --data DIR [--postgres CONNINFO] hide-entry|show-entry RUN\n"
        "       talvex-scores --data DIR [--postgres CONNINFO] hide-name|show-name PLAYER\n";

    // The exit status: 0 done, 1 no such run or player (or no store), 2 a command it does not know.
    // What it did, or why not, goes to `said`.
    static int run(const ScoresConfig& config, const std::vector<std::string>& words, std::string& said);
};
