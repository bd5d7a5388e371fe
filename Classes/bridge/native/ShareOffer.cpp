/*
 * Copies a screenshot to a fresh dated name and reports the outcome in a toast. The folder is
 * picked first, then the image is read whole into memory, then names for the current second are
 * tried in turn until one can be created. An empty string stands for failure along this whole
 * path, and offer turns it into the failure text. The only state is the switch between the
 * pictures folder and the data folder.
 */
#include "bridge/native/ShareOffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge/ReplayWatch.h"
#include "bridge/native/NativeJavaSide.h"
#include "bridge/native/PicturesFolder.h"
#include "bridge/native/ServiceClock.h"
#include "engine/Engine.h"

namespace {

// Enough for every share a player makes in one second.
constexpr int kMostNamesTried = 100;

// Stays off until setToPictures is called, so a run that never calls it saves into the data
// folder.
bool toPictures = false;

// An empty file sets the fail bit on `out`, not on `in`, so this returns true with no bytes;
// saveCopy tests for that itself.
bool readAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    bytes = out.str();
    return static_cast<bool>(in) || in.eof();
}

// Creates `path` only if no file (or link) has that name, and writes it whole; false, with errno
// EEXIST when the name is taken. A failed write removes what it made.
bool writeNew(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from `done`; a call broken
        // off by a signal is simply repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // close stands left of && so that the descriptor is closed even when the write failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// The copy's full path, or empty.
std::string saveCopy(const std::string& imagePath, const std::string& folder) {
    std::string bytes;
    if (!readAll(imagePath, bytes) || bytes.empty()) {
        eng::log("Share: no screenshot at %s", imagePath.c_str());
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Read once, so that all tries share one second and differ only in their suffix.
    int64_t now = ServiceClock::wallSeconds();
    for (int taken = 0; taken < kMostNamesTried; ++taken) {
        std::string path = folder + "/" + ShareOffer::datedName(now, taken);
        if (writeNew(path, bytes)) return path;
        // Only a taken name is worth another try; a full disk or a missing folder would fail the
        // same way for the next name.
        if (errno != EEXIST) {
            eng::log("Share: cannot write %s (%s)", path.c_str(), std::strerror(errno));
            return {};
        }
    }
    eng::log("Share: every name for this second is taken in %s", folder.c_str());
    return {};
}

std::string folderFor() {
    // A watched replay's share stays in its own folder, out of the player's pictures.
    if (toPictures && !ReplayWatch::isReplaying()) return PicturesFolder::locate();
    std::string data = eng::Files::writableDir();
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    return data;
}

}  // namespace

void ShareOffer::setToPictures(bool on) { toPictures = on; }

std::string ShareOffer::datedName(int64_t seconds, int taken) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    char stamp[32] = "unknown";
    // When the time cannot be converted, the stamp stays "unknown" and the file still gets a name.
    if (localtime_r(&t, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    std::string name = std::string("talvex-") + stamp;
    // `taken` counts the names already found in use: 0 adds nothing, 1 gives "-2", 99 gives
    // "-100".
    if (taken > 0) name += "-" + std::to_string(taken + 1);
    return name + ".png";
}

std::string ShareOffer::savedText(const std::string& path) {
    std::string shown = path;
    const char* home = std::getenv("HOME");
    // The added '/' keeps a home of "/home/ab" from matching "/home/abc/x.png", while
    // "/home/ab/x.png" is shown as "~/x.png".
    if (home && *home && shown.rfind(std::string(home) + "/", 0) == 0)
        shown = "~" + shown.substr(std::strlen(home));
    return "Screenshot saved to " + shown;
}

void ShareOffer::offer(int bestWave, const std::string& imagePath) {
    std::string folder = folderFor();
    std::string saved = folder.empty() ? std::string() : saveCopy(imagePath, folder);
    eng::log("Share: best wave %d, image %s", bestWave, saved.empty() ? "not saved" : saved.c_str());
    NativeJavaSide::showToast(saved.empty() ? kFailedText : savedText(saved));
}
