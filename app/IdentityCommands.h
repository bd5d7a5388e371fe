// The driver's commands on the scores identity kept in the data folder, each run instead of a game:
// --export-identity writes the code that carries the identity to another device into a file only
// its owner may read (never to the terminal, where it would stay in a scroll-back or a log),
// --import-identity takes such a code from a file or standard input (never from the command line,
// where every user's process list shows it), and --player-name chooses the name the board shows.
#pragma once

#include <string>

struct DriverOptions;

class IdentityCommands {
public:
    // True when the options ask for one of the commands.
    static bool wanted(const DriverOptions& opt);
    // Runs it on the data folder set as the writable one; the exit status, with a line on failure.
    static int run(const DriverOptions& opt);
};
