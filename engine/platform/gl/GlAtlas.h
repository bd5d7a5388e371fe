// Packs every image and glyph the game draws into a few large GL textures, so a whole frame draws in a
// handful of batches. Images are premultiplied on upload; glyphs are white with coverage as alpha.
// Images too large to share a page get a texture of their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AtlasRegion {
    unsigned texture = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 is the top row
    int width = 0, height = 0;
    bool valid() const { return texture != 0; }
};

class GlAtlas {
public:
    static constexpr int kPageSize = 2048;
    static constexpr int kOwnTextureAbove = 1024;

    ~GlAtlas();
    // Places pixels (straight alpha RGBA, top row first) and returns where they went.
    AtlasRegion add(int w, int h, const uint8_t* rgba, bool premultiply);
    // Places an 8-bit coverage bitmap as white.
    AtlasRegion addCoverage(int w, int h, const uint8_t* coverage, int stride);
    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    struct Page {
        unsigned texture = 0;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    bool reserve(Page& p, int w, int h, int& x, int& y);
    Page& newPage();

    std::vector<Page> pages_;
    std::vector<unsigned> ownTextures_;
};

}  // namespace eng
