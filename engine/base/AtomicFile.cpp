/*
 * Replaces a file's content in one step: the bytes go into a uniquely named temporary file, and a
 * rename puts that file at the target's name. The rename is reached only when writing, syncing and
 * closing have succeeded, and the first failure supplies the error text. When the disk is asked
 * for, the data is synced before the rename and the folder after it.
 */
#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/base/FileCalls.h"
#include "engine/base/NoLinkFile.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// Mode of the files the game writes: the player's own, readable by the desktop's tools.
constexpr mode_t kFileMode = 0644;

// Reads errno, so it must run before any other call that could change it.
std::string reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    // One write may take only part: if 4 of 10 bytes go, the next call starts at byte 4 with 6
    // left.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return sets no errno, so one is given for the message.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool AtomicFile::write(const std::string& path, const std::string& bytes, std::string& error, Sync sync,
                       Readers readers) {
    const fs::path target(path);
    if (std::string refused = NoLinkFile::refusal(path); !refused.empty()) {
        error = std::move(refused);
        return false;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A rename works only within one file system, hence the same folder: /data/a.db gets
    // /data/.a.db.XXXXXX, whose X's mkostemp replaces in place.
    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> temp(name.begin(), name.end());
    temp.push_back('\0');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = reason("cannot create a file beside", path);
        return false;
    }
    // mkostemp makes it private, as an owner's file stays; a mode that cannot be set leaves it so,
    // which harms nothing.
    if (readers == Readers::Everyone) (void)::fchmod(fd, kFileMode);
    const bool toDisk = sync == Sync::ToDisk;
    bool ok = writeAll(fd, bytes) && (!toDisk || ::fsync(fd) == 0);
    if (!ok) error = reason("cannot write", path);
    // Closing can report a late write error; an earlier message is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = reason("cannot write", path);
    }
    if (ok && FileCalls::observed()) {
        FileCalls::report({FileCalls::Kind::Create, temp.data()});
        FileCalls::report({FileCalls::Kind::Write, temp.data(), "", 0, bytes});
        if (toDisk) FileCalls::report({FileCalls::Kind::Sync, temp.data()});
    }
    if (ok && !FileCalls::rename(temp.data(), path)) {
        ok = false;
        error = reason("cannot replace", path);
    }
    if (!ok) {
        ::unlink(temp.data());
        return false;
    }
    if (toDisk) FileCalls::syncFolderOf(path);
    if (FileCalls::observed()) FileCalls::report({FileCalls::Kind::Replaced, path, "", 0, bytes});
    return true;
}

}  // namespace eng
