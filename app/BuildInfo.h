// This build as a run log names it: the commit and compiler it was made from, its compile flags,
// and a digest of the assets it plays with (font metrics set touch areas), so a log is only ever
// replayed by a build that reproduces its recorder bit for bit.
#pragma once

#include <string>

#include "engine/runlog/RunLog.h"

class BuildInfo {
public:
    // This build, with the assets in `assetDir`.
    static eng::BuildId current(const std::string& assetDir);
    // FNV-1a over every regular file below `dir`, in the order of their paths: each path, its size
    // and its bytes.
    static uint64_t assetDigest(const std::string& dir);
    // "commit C, COMPILER, flags F, assets D" for messages.
    static std::string describe(const eng::BuildId& build);
};
