// The browser build's PNG codec: the emscripten toolchain has no libpng, so stb_image decodes and
// stb_image_write encodes. Same contract as the libpng codec of the native builds (PngCodec.h).

#include "engine/render/PngCodec.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"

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
    const bool ok = stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
    if (!ok) log("png: cannot write %s", path.c_str());
    return ok;
}

}  // namespace eng
