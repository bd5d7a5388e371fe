#include "engine/render/AssetIds.h"

#include <map>
#include <vector>

namespace eng {

namespace {

struct Registry {
    std::map<std::string, AssetId, std::less<>> ids{{std::string(), kNoAsset}};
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
