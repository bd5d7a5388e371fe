/*
 * Finds the default data and config folders from the environment and readies a data folder for a
 * launch. prepare goes through path, creation, lock and write probe in that order, and stops at
 * the first failure with the reason in `why`. The probe comes last because it writes into the
 * folder, which must wait until the lock is held.
 */
#include "DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/FolderLock.h"
#include "engine/base/NoLinkFile.h"
#include "store/UserData.h"

namespace {

namespace fs = std::filesystem;

// An XDG variable's folder: only an absolute path counts.
const char* absoluteVariable(const char* name) {
    // Unset, empty and relative values all give nullptr, because the first character must be a
    // slash; the callers then turn to HOME.
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

std::string home() {
    const char* value = std::getenv("HOME");
    return value != nullptr && *value != '\0' ? value : "";
}

// A used-up quota (EDQUOT) is reported to the player like a disk without room (ENOSPC).
bool isFull(int error) { return error == ENOSPC || error == EDQUOT; }

std::string fullDisk(const std::string& dir, int error) {
    return "the disk of the data folder " + dir + " is full (" + std::strerror(error) + ")";
}

}  // namespace

std::string DataFolder::defaultPath() {
    if (const char* xdg = absoluteVariable("XDG_DATA_HOME")) return std::string(xdg) + "/talvex";
    if (!home().empty()) return home() + "/.local/share/talvex";
    // With neither variable usable the path is relative, so the data lands under the working
    // directory.
    return "talvex-data";
}

std::string DataFolder::configPath() {
    if (const char* xdg = absoluteVariable("XDG_CONFIG_HOME")) return std::string(xdg) + "/talvex";
    if (!home().empty()) return home() + "/.config/talvex";
    return {};
}

bool DataFolder::prepare(const std::string& dir, eng::FolderLock& lock, std::string& why) {
    why = UserData::folderRefusal(dir);
    if (!why.empty()) return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        why = ec && isFull(ec.value())
                  ? fullDisk(dir, ec.value())
                  : "cannot create the data folder " + dir + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    // The lock object is the caller's: nothing here releases it, even when the probe below fails.
    if (!lock.acquire(dir)) {
        if (lock.heldElsewhere()) {
            why = "the game is already running on the data folder " + dir +
                  (lock.holder() > 0 ? " (process " + std::to_string(lock.holder()) + ")" : "");
        } else {
            why = "the data folder " + dir + " is not writable (" + lock.error() + ")";
        }
        return false;
    }
    return probe(dir, why);
}

bool DataFolder::probe(const std::string& dir, std::string& why) {
    const std::string path = (fs::path(dir) / kProbeName).string();
    std::string refused;
    // O_TRUNC lets a probe file left behind by a killed launch be used again.
    const int fd = eng::NoLinkFile::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644, refused);
    if (fd < 0) {
        why = "the data folder " + dir + " is not writable (" + refused + ")";
        return false;
    }
    // A block's worth, not two bytes: a disk that has a few KiB left fills on the store's first page.
    const std::string block(4096, 'o');
    const ssize_t n = ::write(fd, block.data(), block.size());
    // errno is read before close and unlink, which may overwrite it. If 1024 of the 4096 bytes
    // went in, n is not negative and errno says nothing, so ENOSPC is filled in.
    const bool written = n == static_cast<ssize_t>(block.size());
    // A write cut short without an error is a disk that took what room it had.
    const int error = written ? 0 : n >= 0 ? ENOSPC : errno;
    ::close(fd);
    ::unlink(path.c_str());
    // By now the probe file has been closed and unlinked, whether the write succeeded or not.
    if (written) return true;
    why = isFull(error) ? fullDisk(dir, error)
                        : "the data folder " + dir + " is not writable (" + std::strerror(error) + ")";
    return false;
}
