// The one way the game opens a file of its data folder for writing: never through a link. A planted
// symbolic link would make the game write into whatever file it names, and a hard link (a regular
// file with a second name) into a file that belongs elsewhere as well; both are refused with a message
// that names the path, and the file behind the link is never opened for writing. Only the last part
// of a path is looked at: a data folder that is itself a link is the player's choice and works.
//
// Every whole-file write (AtomicFile), the folder lock, the launch's write probe, the store and its
// repair open their files through here, and so should any new file the game keeps.
#pragma once

#include <sys/types.h>

#include <string>

namespace eng {

class NoLinkFile {
public:
    // Empty when nothing is at `path` or it is a regular file with a single name; otherwise why the
    // game refuses to write there ("... is a symbolic link: ..."), naming the path.
    static std::string refusal(const std::string& path);

    // open(2) for writing (`flags` such as O_WRONLY | O_CREAT | O_TRUNC) that never follows a link
    // at the name: a file that turns out to have a second name, or not to be a regular file, is closed
    // before any byte of it changes, and O_TRUNC applies only once it has passed. The descriptor, or
    // -1 with the reason in `error`.
    static int open(const std::string& path, int flags, mode_t mode, std::string& error);
};

}  // namespace eng
