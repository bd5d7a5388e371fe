// Where the generated textures, sounds and font are for this binary, found from the binary's own
// place so that neither a build folder nor an install prefix is written into it: an installed
// `bin/talvex` reads `share/talvex` of its prefix, the build's `talvex` the `assets` folder beside it.
#pragma once

#include <string>

class AssetFolder {
public:
    // The first of the two layouts that exists, beside the running executable; empty when neither does.
    static std::string locate();
    // The same, for an executable at `exe` (a test names one).
    static std::string locateFor(const std::string& exe);
    // The running executable's own path, however it was started (a menu entry, PATH, a relative
    // path); empty when the kernel does not say.
    static std::string runningExecutable();
};
