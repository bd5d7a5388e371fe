// The player's data folder at launch: where it is by default (the XDG base directories), and the
// checks that stop a launch on a folder the game cannot use, with a message saying why, before the
// store opens: a path too long for the store's files, a folder that cannot be made, another game
// holding it, a link at the write probe's name, a full disk, a folder that takes no file.
#pragma once

#include <string>

namespace eng {
class FolderLock;
}

class DataFolder {
public:
    // The name of the file that proves, at each launch, that the folder takes a new file.
    static constexpr const char* kProbeName = ".talvex-write-probe";

    // $XDG_DATA_HOME/talvex, or ~/.local/share/talvex; a relative XDG_DATA_HOME is ignored, as the
    // XDG rules say.
    static std::string defaultPath();
    // $XDG_CONFIG_HOME/talvex, or ~/.config/talvex, under the same rule; empty without either.
    static std::string configPath();

    // Checks the path's length before anything is created, creates the folder if needed, takes its
    // lock for the life of `lock` (one game per data folder: a second one stops here, having changed
    // nothing) and proves the folder takes a file, so that the store does not find out mid-run.
    static bool prepare(const std::string& dir, eng::FolderLock& lock, std::string& why);

private:
    static bool probe(const std::string& dir, std::string& why);
};
