// Image and font facts that layout depends on, read from the same files the renderers draw:
// an image's pixel size, and a text's measured size with the game's font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/AssetIds.h"

namespace eng {

struct ImageData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
};

class Images {
public:
    // Pixel size of an asset image, read from the file's header without decoding it; (0, 0) and one
    // log line when it cannot be read.
    static Size size(AssetId image);
    static Size size(std::string_view relative) { return size(AssetIds::intern(relative)); }
    // Pixels per design unit: 1, or what the file's pHYs chunk says in whole multiples of 72 dpi (an
    // image made for being drawn enlarged). Its content size is its pixel size divided by this.
    static float density(AssetId image);
    // The size the image stands for in design units: its pixel size divided by its density.
    static Size designSize(AssetId image);
    static Size designSize(std::string_view relative) { return designSize(AssetIds::intern(relative)); }
    // Decoded pixels, cached until released; null when the file cannot be read.
    static std::shared_ptr<const ImageData> pixels(AssetId image);
    static std::shared_ptr<const ImageData> pixels(std::string_view relative) {
        return pixels(AssetIds::intern(relative));
    }
    // Drops the cached pixels of an image (a renderer has uploaded them); its size stays known and
    // pixels() decodes it again if it is asked for once more.
    static void release(AssetId image);
    // Bytes of decoded pixels the cache holds now.
    static size_t cachedBytes();
    static void clearCache();
};

class Fonts {
public:
    // Width and height (ascent + descent, times the number of lines) of the text at the em size.
    static Size measure(AssetId font, float size, std::string_view text);
    static Size measure(std::string_view font, float size, std::string_view text) {
        return measure(AssetIds::intern(font), size, text);
    }
};

// Writes RGBA pixels (straight alpha, top row first) to a PNG file.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

// Rasterises a draw list into a w by h RGBA image of the design area, `design` in design units
// (software, for headless screenshots).
std::vector<uint8_t> rasterise(const class DrawList& list, int w, int h, Size design);

}  // namespace eng
