// Reading and writing PNG files, kept apart from the image cache so that each build picks its codec
// by target: talvex_png_libpng (LibPngCodec.cpp) where the system has libpng (desktop, headless),
// talvex_png_stb (StbPngCodec.cpp) in the browser build, which has none. writePng (Images.h) is
// defined next to the decoder of the same codec.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Images.h"

namespace eng {

// The file's pixels as straight-alpha RGBA, whatever its colour type; null when it cannot be read.
std::shared_ptr<ImageData> decodePng(const std::string& path);

}  // namespace eng
