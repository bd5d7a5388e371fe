/*
 * Passes completed file changes to a single process-wide observer, if one is set. Rename and
 * remove make the system call first and report only on success, so a failed call leaves its errno
 * for the caller's message.
 */
#include "engine/base/FileCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <utility>

namespace eng {

namespace {

std::function<void(const FileCalls::Call&)>& observer() {
    static std::function<void(const FileCalls::Call&)> hook;
    return hook;
}

}  // namespace

void FileCalls::setObserver(std::function<void(const Call&)> hook) { observer() = std::move(hook); }

bool FileCalls::observed() { return static_cast<bool>(observer()); }

void FileCalls::report(Call call) {
    if (observer()) observer()(call);
}

bool FileCalls::rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    report({Kind::Rename, from, to});
    return true;
}

bool FileCalls::remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return false;
    report({Kind::Remove, path});
    return true;
}

// Best effort: a folder that cannot be opened or synced yields no report and no error to the
// caller. A bare name such as a.db means the current folder.
void FileCalls::syncFolderOf(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (synced) report({Kind::SyncFolder, folder});
}

}  // namespace eng
