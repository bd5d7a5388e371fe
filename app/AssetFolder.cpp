#include "AssetFolder.h"

#include <filesystem>
#include <system_error>

#ifndef TALVEX_INSTALLED_ASSETS
#define TALVEX_INSTALLED_ASSETS "../share/talvex"
#endif

namespace {

namespace fs = std::filesystem;

// A folder counts only when it holds the textures: an empty or foreign `assets` folder is not ours.
bool holdsAssets(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "texture", ec);
}

}  // namespace

std::string AssetFolder::locate() {
    std::error_code ec;
    // The kernel's link names the binary however it was started (a menu entry, PATH, a relative path).
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return locateFor(exe.string());
}

std::string AssetFolder::locateFor(const std::string& exe) {
    const fs::path dir = fs::path(exe).parent_path();
    for (const fs::path& candidate : {dir / TALVEX_INSTALLED_ASSETS, dir / "assets"}) {
        if (holdsAssets(candidate)) return candidate.lexically_normal().string();
    }
    return {};
}
