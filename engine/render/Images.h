// Image and font facts that layout depends on, read from the same files the renderers draw:
// an image's pixel size, and a text's measured size with the game's font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

struct ImageData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
};

class Images {
public:
    // Pixel size of an asset image; (0, 0) and one log line when it cannot be read.
    static Size size(const std::string& relative);
    // Decoded pixels, cached; null when the file cannot be read.
    static std::shared_ptr<const ImageData> pixels(const std::string& relative);
    static void clearCache();
};

class Fonts {
public:
    // Width and height (ascent + descent, times the number of lines) of the text at the em size.
    static Size measure(const std::string& font, float size, const std::string& text);
};

// Writes RGBA pixels (straight alpha, top row first) to a PNG file.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

// Rasterises a draw list into a w by h RGBA image of the design area (software, for headless screenshots).
std::vector<uint8_t> rasterise(const class DrawList& list, int w, int h);

}  // namespace eng
