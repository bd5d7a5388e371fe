// Short handles for asset paths, so what runs every frame (the draw list, the renderers' texture and
// font lookups) passes and compares a number instead of copying and hashing a path. A path gets its
// id the first time it is named and keeps it for the whole process; id 0 is the empty path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

using AssetId = uint32_t;
constexpr AssetId kNoAsset = 0;

class AssetIds {
public:
    // The id of a path relative to the asset folder; the same path always gives the same id.
    static AssetId intern(std::string_view relative);
    // The path an id was made from; the empty path for kNoAsset or an id never handed out.
    static const std::string& path(AssetId id);
    // Ids handed out so far, kNoAsset included: every id is below it.
    static AssetId count();
};

}  // namespace eng
