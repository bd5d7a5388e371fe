#include "engine/render/Images.h"

#include <png.h>

#include <cstring>
#include <map>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/FontFace.h"

namespace eng {

namespace {

// Decoded images by asset path. A file that could not be read is remembered as null, so it is
// logged once and not read again until the cache is cleared.
std::map<std::string, std::shared_ptr<const ImageData>>& imageCache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<const ImageData>>;
    return *cache;
}

std::shared_ptr<const ImageData> decode(const std::string& path) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return nullptr;
    img.format = PNG_FORMAT_RGBA;  // straight alpha, whatever the file holds
    auto data = std::make_shared<ImageData>();
    data->width = static_cast<int>(img.width);
    data->height = static_cast<int>(img.height);
    data->rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, data->rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return nullptr;
    }
    return data;
}

}  // namespace

std::shared_ptr<const ImageData> Images::pixels(const std::string& relative) {
    // Keyed by the full path: tests and tools switch asset folders.
    const std::string path = Files::assetPath(relative);
    auto& cache = imageCache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::shared_ptr<const ImageData> data = decode(path);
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

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    if (!ok) log("png: cannot write %s: %s", path.c_str(), img.message);
    return ok;
}

}  // namespace eng
