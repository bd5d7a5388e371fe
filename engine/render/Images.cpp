#include "engine/render/Images.h"

#include <map>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/FontFace.h"
#include "engine/render/PngCodec.h"

namespace eng {

namespace {

// Decoded images by asset path. A file that could not be read is remembered as null, so it is
// logged once and not read again until the cache is cleared.
std::map<std::string, std::shared_ptr<const ImageData>>& imageCache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<const ImageData>>;
    return *cache;
}

}  // namespace

std::shared_ptr<const ImageData> Images::pixels(const std::string& relative) {
    // Keyed by the full path: tests and tools switch asset folders.
    const std::string path = Files::assetPath(relative);
    auto& cache = imageCache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::shared_ptr<const ImageData> data = decodePng(path);
    if (!data) log("image: cannot read %s", path.c_str());
    cache[path] = data;
    return data;
}

Size Images::size(const std::string& relative) {
    auto data = pixels(relative);
    if (!data) return {};
    return {static_cast<float>(data->width), static_cast<float>(data->height)};
}

void Images::clearCache() {
    imageCache().clear();
    FontFace::clearCache();
}

}  // namespace eng
