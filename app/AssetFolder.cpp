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
    const std::string exe = runningExecutable();
    return exe.empty() ? std::string() : locateFor(exe);
}

std::string AssetFolder::runningExecutable() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string AssetFolder::locateFor(const std::string& exe) {
    const fs::path dir = fs::path(exe).parent_path();
    for (const fs::path& candidate : {dir / TALVEX_INSTALLED_ASSETS, dir / "assets"}) {
        if (holdsAssets(candidate)) return candidate.lexically_normal().string();
    }
    return {};
}
