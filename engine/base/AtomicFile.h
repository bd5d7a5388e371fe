// Writes a whole file so that no crash, full disk or failure ever leaves it half-written or removes
// something the game did not create: the bytes go to a new file beside the target (created
// exclusively, so no existing name is ever opened), are synced (see Sync), and the new file is
// renamed over the target. A failure removes only that new file.
//
// A link at the name, symbolic or hard, is refused untouched with the file behind it (NoLinkFile), and
// so is a target that is not a regular file (a device, a FIFO, a folder): renaming over it would
// replace a node the game never made.
#pragma once

#include <string>

namespace eng {

class AtomicFile {
public:
    // How far the new content has gone when write() returns. ToDisk: synced, file and rename, so it
    // outlasts a power cut (the player's files). ForReaders: whole and in place for every reader, so
    // it outlasts the process being killed but not the machine losing power, and costs no wait for
    // the disk (the driver's state dumps, which a bot or a test reads as soon as the run ends).
    enum class Sync { ToDisk, ForReaders };
    // Who may read the file: everyone (0644), or only its owner (0600, for a secret).
    enum class Readers { Everyone, Owner };

    // True when `bytes` are the file's whole content; otherwise false with a one-line reason.
    static bool write(const std::string& path, const std::string& bytes, std::string& error,
                      Sync sync = Sync::ToDisk, Readers readers = Readers::Everyone);
};

}  // namespace eng
