#include "engine/render/AssetIds.h"

#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

// Looked up by the view itself: every sprite a battle makes interns its image's path.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
};

struct Registry {
    // Its nodes never move, so the paths below stay valid as it grows.
    std::unordered_map<std::string, AssetId, PathHash, std::equal_to<>> ids{{std::string(), kNoAsset}};
    std::vector<const std::string*> paths{&ids.begin()->first};
};

Registry& registry() {
    // Never destroyed: nodes freed by static destructors at exit still ask for their paths.
    static auto* r = new Registry;
    return *r;
}

}  // namespace

AssetId AssetIds::intern(std::string_view relative) {
    Registry& r = registry();
    auto it = r.ids.find(relative);
    if (it != r.ids.end()) return it->second;
    const auto id = static_cast<AssetId>(r.paths.size());
    it = r.ids.emplace(std::string(relative), id).first;
    r.paths.push_back(&it->first);
    return id;
}

const std::string& AssetIds::path(AssetId id) {
    const Registry& r = registry();
    return *r.paths[id < r.paths.size() ? id : kNoAsset];
}

AssetId AssetIds::count() { return static_cast<AssetId>(registry().paths.size()); }

}  // namespace eng
