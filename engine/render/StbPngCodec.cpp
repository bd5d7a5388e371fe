// The PNG codec of the builds without libpng (the browser's emscripten toolchain has none):
// stb_image decodes and stb_image_write encodes. Same contract as the libpng codec (PngCodec.h).

#include "engine/render/PngCodec.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstring>
#include <string>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

namespace eng {

std::shared_ptr<ImageData> decodePng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (pixels == nullptr) return nullptr;
    auto data = std::make_shared<ImageData>();
    data->width = w;
    data->height = h;
    data->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return data;
}

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return false;
    // Encoded in memory first: the file is then written whole, beside its place (AtomicFile).
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (stbi_write_png_to_func(append, &bytes, w, h, 4, rgba.data(), w * 4) == 0) {
        log("png: cannot encode %s", path.c_str());
        return false;
    }
    std::string error;
    if (!AtomicFile::write(path, bytes, error)) {
        log("png: %s", error.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
