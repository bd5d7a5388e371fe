// Where things are: the read-only asset folder (texture/, sound/, fonts/) and the application's
// writable directory (always ending in '/').
#pragma once

#include <functional>
#include <string>

namespace eng {

class Files {
public:
    static void setAssetDir(const std::string& dir);
    static const std::string& assetDir();
    // Full path of an asset given relative to the asset folder.
    static std::string assetPath(const std::string& relative);
    static bool assetExists(const std::string& relative);
    // A regular, non-empty file whose first byte reads.
    static bool assetReadable(const std::string& relative);

    // Creates the folder if missing; false when it cannot be created.
    static bool setWritableDir(const std::string& dir);
    static const std::string& writableDir();

    // Whoever finishes a write into the writable directory (the store after each commit) reports it,
    // so that a backend whose files live in memory until saved (the browser's) writes them back.
    static void setOnWritableChanged(std::function<void()> hook);
    // Puts in `hook` and hands back the one it replaces: whoever lends the writable directory to a
    // folder of its own (a watch's scratch) lends the hook with it, so that no write of theirs is kept.
    static std::function<void()> exchangeOnWritableChanged(std::function<void()> hook);
    static void writableChanged();
};

}  // namespace eng
