// Where things are: the read-only asset folder (texture/, sound/, fonts/) and the application's
// writable directory (always ending in '/').
#pragma once

#include <string>

namespace eng {

class Files {
public:
    static void setAssetDir(const std::string& dir);
    static const std::string& assetDir();
    // Full path of an asset given relative to the asset folder.
    static std::string assetPath(const std::string& relative);
    static bool assetExists(const std::string& relative);

    // Creates the folder if missing; false when it cannot be created.
    static bool setWritableDir(const std::string& dir);
    static const std::string& writableDir();
};

}  // namespace eng
