#include "engine/base/NoLinkFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

std::string symbolicLink(const std::string& path) {
    return path + " is a symbolic link: the game writes no file through a link";
}

std::string hardLink(const std::string& path, nlink_t names) {
    return path + " has " + std::to_string(names) +
           " names (a hard link): the game writes no file that has another name";
}

std::string notRegular(const std::string& path) { return path + " is not a regular file"; }

// The refusal for a node already looked at; empty for a regular file with one name.
std::string judge(const std::string& path, const struct stat& info) {
    if (S_ISLNK(info.st_mode)) return symbolicLink(path);
    if (!S_ISREG(info.st_mode)) return notRegular(path);
    if (info.st_nlink > 1) return hardLink(path, info.st_nlink);
    return "";
}

}  // namespace

std::string NoLinkFile::refusal(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "";
    return judge(path, info);
}

int NoLinkFile::open(const std::string& path, int flags, mode_t mode, std::string& error) {
    // No O_TRUNC before the look, and no wait on a FIFO that has no reader.
    const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        // ENXIO: a FIFO without a reader or a device without its hardware, neither a file of ours.
        if (errno == ELOOP) {
            error = symbolicLink(path);
        } else {
            error = errno == ENXIO ? notRegular(path) : "cannot open " + path + ": " + std::strerror(errno);
        }
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = "cannot look at " + path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    error = judge(path, info);
    const bool cleared = (flags & O_NONBLOCK) != 0 || ::fcntl(fd, F_SETFL, flags & O_APPEND) == 0;
    if (error.empty() && !cleared) error = "cannot open " + path + ": " + std::strerror(errno);
    if (error.empty() && (flags & O_TRUNC) != 0 && ::ftruncate(fd, 0) != 0)
        error = "cannot empty " + path + ": " + std::strerror(errno);
    if (!error.empty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace eng
