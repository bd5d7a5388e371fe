/*
 * Keeps the window's size and position as key=value lines and decides where the next window opens.
 * load turns the file into a placement or nothing, opening combines that with the launch's size
 * and the present screens, and save writes the lines that load reads. The size is mandatory and
 * the position optional throughout, so a lost position never costs the size.
 */
#include "engine/platform/desktop/WindowPlacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// Positions may be negative (screens left of or above the primary one) but not absurd.
constexpr long kMaxCoordinate = 1000000;
// A file this big is not ours; reading stops there.
constexpr std::streamsize kMaxFileBytes = 4096;

// Accepts a number only if it uses up the whole text: "800" passes, "800px" and "800 " do not. On
// failure `out` keeps its value.
bool readInt(const std::string& text, long lo, long hi, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise reject
    // a good number.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

}  // namespace

std::optional<WindowPlacement> WindowPlacement::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxFileBytes, '\0');
    in.read(text.data(), kMaxFileBytes);
    text.resize(size_t(in.gcount()));

    WindowPlacement p;
    ScreenPoint at;
    bool hasW = false, hasH = false, hasX = false, hasY = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // Keys must match exactly, and unknown ones are skipped. When a key is repeated the last
        // line decides, so a bad second width makes the size unusable even after a good first one.
        if (key == "width") hasW = readInt(value, kMinSide, kMaxSide, p.width);
        if (key == "height") hasH = readInt(value, kMinSide, kMaxSide, p.height);
        if (key == "x") hasX = readInt(value, -kMaxCoordinate, kMaxCoordinate, at.x);
        if (key == "y") hasY = readInt(value, -kMaxCoordinate, kMaxCoordinate, at.y);
    }
    if (!hasW || !hasH) {
        log("window placement %s holds no usable size; the window opens at its default size", path.c_str());
        return std::nullopt;
    }
    // One coordinate alone is no position.
    if (hasX && hasY) p.position = at;
    return p;
}

bool WindowPlacement::save(const std::string& path) const {
    std::error_code ec;
    const std::filesystem::path file(path);
    // With `ec` passed, a folder that cannot be made throws nothing; the write below decides the
    // result.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ostringstream text;
    text << "# the game window at its last close\n";
    text << "width=" << width << "\nheight=" << height << "\n";
    if (position) text << "x=" << position->x << "\ny=" << position->y << "\n";
    std::string error;
    if (!AtomicFile::write(path, text.str(), error)) {
        log("cannot keep the window placement %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool WindowPlacement::onAnyScreen(const std::vector<ScreenRect>& screens) const {
    if (!position) return false;
    const ScreenPoint& w = *position;
    const int needW = std::min(kMinVisible, width), needH = std::min(kMinVisible, height);
    for (const ScreenRect& s : screens) {
        // On a screen 1920 wide at x 0, a window 800 wide at x 1850 overlaps by 1920 - 1850 = 70,
        // less than 96, so it fails; at x 1800 it has 120. Apart, the overlap is negative.
        // Overlaps on different screens are not added up.
        const long overlapW = std::min<long>(long(w.x) + width, long(s.x) + s.width) - std::max(w.x, s.x);
        const long overlapH = std::min<long>(long(w.y) + height, long(s.y) + s.height) - std::max(w.y, s.y);
        if (overlapW >= needW && overlapH >= needH) return true;
    }
    return false;
}

WindowPlacement WindowPlacement::opening(const std::optional<WindowPlacement>& saved,
                                         const WindowPlacement& given, bool sizeGiven,
                                         const std::vector<ScreenRect>& screens) {
    WindowPlacement open = given;
    open.position.reset();
    if (!saved) return open;
    if (!sizeGiven) {
        int maxW = 0, maxH = 0;
        for (const ScreenRect& r : screens) {
            maxW = std::max(maxW, r.width);
            maxH = std::max(maxH, r.height);
        }
        // With no screens listed the maximum stays 0 and the saved size is kept uncapped.
        open.width = maxW > 0 ? std::min(saved->width, maxW) : saved->width;
        open.height = maxH > 0 ? std::min(saved->height, maxH) : saved->height;
    }
    // Screens come and go between launches: a place on none of today's is the desktop's to choose.
    open.position = saved->position;
    // Checked after the size is settled, because the overlap depends on the width and height the
    // window will really have.
    if (!open.onAnyScreen(screens)) open.position.reset();
    return open;
}

}  // namespace eng
