/*
 * Keeps the process's two base folders and one change hook in a single state made on first use. A
 * non-empty folder is stored with a closing slash, so a full path is formed by plain joining. An
 * asset folder set by call replaces the one from the environment, and the writable folder falls
 * back to a temporary one if it is asked for before it is set.
 */
#include "engine/base/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace eng {

namespace {

// /data becomes /data/, while an empty name stays empty; a slash there would turn relative asset
// paths into paths from the root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

struct Dirs {
    std::string assets;
    std::string writable;
    std::function<void()> onWritableChanged;
};

Dirs& dirs() {
    static Dirs d = [] {
        Dirs init;
        // The environment names the asset folder for tests and tools run outside the build tree.
        if (const char* env = std::getenv("TALVEX_ASSET_DIR"); env && *env) init.assets = withSlash(env);
        return init;
    }();
    return d;
}

}  // namespace

void Files::setAssetDir(const std::string& dir) { dirs().assets = withSlash(dir); }

const std::string& Files::assetDir() { return dirs().assets; }

std::string Files::assetPath(const std::string& relative) {
    if (!relative.empty() && relative.front() == '/') return relative;
    return dirs().assets + relative;
}

bool Files::assetExists(const std::string& relative) {
    std::error_code ec;
    return std::filesystem::is_regular_file(assetPath(relative), ec);
}

bool Files::assetReadable(const std::string& relative) {
    if (!assetExists(relative)) return false;
    std::ifstream in(assetPath(relative), std::ios::binary);
    char first = 0;
    return static_cast<bool>(in.read(&first, 1));
}

bool Files::setWritableDir(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The check is on the folder itself, since create_directories also returns false when it
    // already exists. On failure the earlier folder stays in use.
    if (!std::filesystem::is_directory(dir, ec)) return false;
    dirs().writable = withSlash(dir);
    return true;
}

const std::string& Files::writableDir() {
    Dirs& d = dirs();
    if (d.writable.empty()) {
        // Nobody chose one: a folder in the system's temporary directory, made on first use.
        std::error_code ec;
        std::filesystem::path p = std::filesystem::temp_directory_path(ec) / "talvex";
        if (ec) p = "talvex-data";
        std::filesystem::create_directories(p, ec);
        d.writable = withSlash(p.string());
    }
    return d.writable;
}

void Files::setOnWritableChanged(std::function<void()> hook) { dirs().onWritableChanged = std::move(hook); }

std::function<void()> Files::exchangeOnWritableChanged(std::function<void()> hook) {
    // After the swap the parameter holds the previous hook.
    std::swap(dirs().onWritableChanged, hook);
    return hook;
}

void Files::writableChanged() {
    if (dirs().onWritableChanged) dirs().onWritableChanged();
}

}  // namespace eng
