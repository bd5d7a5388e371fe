// Writes a whole file so that no crash, full disk or failure ever leaves it half-written or removes
// something the game did not create: the bytes go to a new file beside the target (created
// exclusively, so no existing name is ever opened), are synced, and the new file is renamed over
// the target. A failure removes only that new file.
//
// A symbolic link is followed to the file it names, which is replaced and the link kept. A target
// that is not a regular file (a device, a FIFO, a folder) is refused untouched: renaming over it
// would replace a node the game never made.
#pragma once

#include <string>

namespace eng {

class AtomicFile {
public:
    // True when `bytes` are the file's whole content; otherwise false with a one-line reason.
    static bool write(const std::string& path, const std::string& bytes, std::string& error);
};

}  // namespace eng
