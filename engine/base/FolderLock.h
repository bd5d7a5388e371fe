// An advisory lock on a folder for the life of the process: one game per data folder. Two processes
// writing one store lose or mix up runs, so the second finds the lock held and stops before it
// opens or writes anything there.
//
// The lock is a kernel lock (flock) on the file ".lock" in the folder: it goes with the process, so a
// crash or a kill never leaves a stale lock behind. The holder writes its process id into the file;
// a second instance reads it through holder(), for instance to ask the first one to come forward.
#pragma once

#include <sys/types.h>

#include <string>

namespace eng {

class FolderLock {
public:
    static constexpr const char* kFileName = ".lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on the existing folder `dir`, without waiting. False when another process holds
    // it (heldElsewhere()) or the lock file cannot be made (error()).
    bool acquire(const std::string& dir);
    bool heldElsewhere() const { return busy; }
    // The process id the holder wrote, or 0 when it is not known.
    pid_t holder() const { return holderPid; }
    const std::string& error() const { return why; }

private:
    int fd = -1;
    bool busy = false;
    pid_t holderPid = 0;
    std::string why;
};

}  // namespace eng
