#include "engine/platform/desktop/WindowRaiseRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

WindowRaiseRequest::WindowRaiseRequest(std::string dataDir)
    : path_(dataDir + (dataDir.empty() || dataDir.back() == '/' ? "" : "/") + kFileName) {}

bool WindowRaiseRequest::send() const {
    // No link followed, no FIFO waited on; nothing written, so an existing file keeps its bytes.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return plain;
}

bool WindowRaiseRequest::take() const {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::unlink(path_.c_str()) == 0;
}

}  // namespace eng
