// Packs every image and glyph the game draws into a few large GL textures, so a whole frame draws in a
// handful of batches. Images are premultiplied on upload; glyphs are white with coverage as alpha.
//
// Each region sits in a one-pixel border. Around an image the border repeats the image's edge pixels,
// so a magnified image (a 4-pixel plate scaled to a full-screen dimmer) keeps a hard edge instead of
// fading into its neighbour; around a glyph it stays transparent, which is what lies outside a glyph.
// Images too large for a page get a texture of their own.
//
// Pages start small and double up to kPageSize: the driver clears every new texture, and a 2048 page is
// 16 MB to clear, which a launch that draws one splash image should not pay for.
#pragma once

#include <cstdint>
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
    // The largest page; the first is the smallest power of two from kFirstPageSize that fits its region.
    static constexpr int kPageSize = 2048;
    static constexpr int kFirstPageSize = 512;

    GlAtlas() = default;
    GlAtlas(const GlAtlas&) = delete;
    GlAtlas& operator=(const GlAtlas&) = delete;
    ~GlAtlas();

    // Places pixels (straight alpha RGBA, top row first) and returns where they went.
    AtlasRegion add(int w, int h, const uint8_t* rgba);
    // Places an 8-bit coverage bitmap as white.
    AtlasRegion addCoverage(int w, int h, const uint8_t* coverage, int stride);
    // Pages plus own textures: the GL textures this atlas holds.
    int textureCount() const { return static_cast<int>(pages_.size() + ownTextures_.size()); }

private:
    struct Page {
        unsigned texture = 0;
        int size = 0;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    // Places a (w + 2) by (h + 2) block whose inner w by h part is the region.
    AtlasRegion place(int w, int h, const std::vector<uint8_t>& bordered);
    bool reserve(Page& p, int w, int h, int& x, int& y);
    // A page at least twice the last one (capped at kPageSize) that has room for a w by h block.
    Page& newPage(int w, int h);

    std::vector<Page> pages_;
    std::vector<unsigned> ownTextures_;
};

}  // namespace eng
