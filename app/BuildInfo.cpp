/*
 * Builds the identity that ties a run log to a build: three strings fixed at compile time and a
 * digest computed from the asset files at run time. The digest depends on relative paths and
 * contents alone, so the same assets give the same value wherever they are installed.
 */
#include "BuildInfo.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/runlog/Checksum.h"

#ifndef TALVEX_BUILD_COMMIT
// The three fallbacks let the file compile when the build defines none of these macros.
#define TALVEX_BUILD_COMMIT "unknown"
#endif
#ifndef TALVEX_BUILD_COMPILER
#define TALVEX_BUILD_COMPILER "unknown"
#endif
#ifndef TALVEX_BUILD_FLAGS
#define TALVEX_BUILD_FLAGS ""
#endif

namespace fs = std::filesystem;

eng::BuildId BuildInfo::current(const std::string& assetDir) {
    return {TALVEX_BUILD_COMMIT, TALVEX_BUILD_COMPILER, TALVEX_BUILD_FLAGS, assetDigest(assetDir)};
}

uint64_t BuildInfo::assetDigest(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened gives no entries, and the digest then stays at kFnvOffset.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), dir, ec));
    }
    // Directory iteration has no fixed order and the hash depends on order, so the paths are
    // sorted first.
    std::sort(files.begin(), files.end());
    uint64_t hash = eng::kFnvOffset;
    std::vector<char> buffer(1 << 16);
    for (const fs::path& file : files) {
        // Hashing the path too makes a renamed file change the digest.
        hash = eng::fnv1a64(file.generic_string(), hash);
        std::ifstream in(fs::path(dir) / file, std::ios::binary);
        // The last read usually comes up short and ends the loop, but gcount still tells how many
        // bytes it brought, so the tail is hashed as well.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            hash = eng::fnv1a64(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())), hash);
        }
    }
    return hash;
}

std::string BuildInfo::describe(const eng::BuildId& build) {
    char digest[24];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, build.assetDigest);
    return "commit " + build.commit + ", " + build.compiler + ", flags '" + build.flags + "', assets " +
           digest;
}
