#include "engine/base/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/NoLinkFile.h"

namespace eng {

namespace {

pid_t readPid(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    const long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

FolderLock::~FolderLock() {
    // The kernel drops the lock with the descriptor; the file stays for the next launch.
    if (fd >= 0) ::close(fd);
}

bool FolderLock::acquire(const std::string& dir) {
    const std::string path = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + kFileName;
    // No O_TRUNC: opening the lock must not change a file another instance holds.
    std::string refused;
    fd = NoLinkFile::open(path, O_RDWR | O_CREAT, 0644, refused);
    if (fd < 0) {
        why = "cannot make the lock file: " + refused;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
        why = busy ? "another instance holds " + path : "cannot lock " + path + ": " + std::strerror(errno);
        holderPid = busy ? readPid(fd) : 0;
        ::close(fd);
        fd = -1;
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds without the id; only a raise request needs it.
        why = "cannot write the process id into " + path;
    }
    holderPid = ::getpid();
    return true;
}

}  // namespace eng
