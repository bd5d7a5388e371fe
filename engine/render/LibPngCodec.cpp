// The PNG codec of the builds that have libpng (desktop, headless, fuzzers): libpng decodes and
// encodes. Same contract as the stb codec of the builds without it (PngCodec.h).

#include <png.h>

#include <cstring>
#include <string>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/render/PngCodec.h"

namespace eng {

std::shared_ptr<ImageData> decodePng(const std::string& path) {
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

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGBA;
    // Encoded in memory first: the file is then written whole, beside its place (AtomicFile).
    png_alloc_size_t size = 0;
    if (png_image_write_get_memory_size(img, size, 0, rgba.data(), 0, nullptr) == 0) {
        log("png: cannot encode %s: %s", path.c_str(), img.message);
        return false;
    }
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&img, bytes.data(), &size, 0, rgba.data(), 0, nullptr) == 0) {
        log("png: cannot encode %s: %s", path.c_str(), img.message);
        return false;
    }
    bytes.resize(size);
    std::string error;
    if (!AtomicFile::write(path, bytes, error)) {
        log("png: %s", error.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
