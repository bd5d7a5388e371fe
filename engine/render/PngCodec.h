// Reading and writing PNG files, kept apart from the image cache so that each build picks its codec:
// libpng where the system has it (desktop, headless), stb_image in the browser build, which has no
// libpng. writePng (Images.h) is defined next to the decoder of the same build.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Images.h"

namespace eng {

// The file's pixels as straight-alpha RGBA, whatever its colour type; null when it cannot be read.
std::shared_ptr<ImageData> decodePng(const std::string& path);

}  // namespace eng
