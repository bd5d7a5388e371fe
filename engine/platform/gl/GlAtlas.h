// Packs every image and glyph the game draws into as few GL textures as it can, so a whole frame draws
// in a handful of batches that each sample one texture. Images are premultiplied on upload; glyphs are
// white with coverage as alpha.
//
// Each region sits in a one-pixel border. Around an image the border repeats the image's edge pixels,
// so a magnified image (a 4-pixel plate scaled to a full-screen dimmer) keeps a hard edge instead of
// fading into its neighbour; around a glyph it stays transparent, which is what lies outside a glyph.
//
// The shared page starts small, since the driver clears every new texture and a launch that draws one
// splash image should not pay for 16 MB, and grows by doubling: its content is copied into the larger
// texture, so regions (kept as page and pixel rectangle) stay where they were and only the factors
// that turn pixels into texture coordinates change. A full page at the largest size gets a successor.
// Large images get a texture of their own rather than crowding out the small ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct AtlasRegion {
    int page = -1;     // the atlas texture holding it
    int x = 0, y = 0;  // its top-left pixel in that texture, inside the border
    int width = 0, height = 0;
    bool valid() const { return page >= 0; }
};

class GlAtlas {
public:
    // The largest shared page, and the size the first one starts at.
    static constexpr int kPageSize = 2048;
    static constexpr int kFirstPageSize = 512;
    // Images with a side longer than this take a texture of their own.
    static constexpr int kOwnTextureSide = 1024;

    // What drawing a region needs from its page now: the texture, and pixels to texture coordinates.
    struct PageView {
        unsigned texture = 0;
        float su = 0, sv = 0;
    };

    GlAtlas() = default;
    GlAtlas(const GlAtlas&) = delete;
    GlAtlas& operator=(const GlAtlas&) = delete;
    ~GlAtlas();

    // Places pixels (straight alpha RGBA, top row first) and returns where they went.
    AtlasRegion add(int w, int h, const uint8_t* rgba);
    // Places an 8-bit coverage bitmap as white.
    AtlasRegion addCoverage(int w, int h, const uint8_t* coverage, int stride);
    PageView view(int page) const;
    // Deletes the textures that pages outgrew. Until then they keep their pixels, so quads batched
    // before a page grew still draw right; call it when no batch refers to them.
    // True when there were any.
    bool releaseRetired();
    // The GL textures this atlas holds now.
    int textureCount() const { return static_cast<int>(pages_.size()); }
    // Bytes of texture memory its pages take (four bytes a texel), for memory accounting.
    size_t bytes() const;

private:
    // A rectangle of a page filled shelf by shelf, left to right and top to bottom.
    struct Area {
        int x0, y0, x1, y1;
        int x = 0, y = 0, h = 0;  // the open shelf: its next free x, its top and its height
    };
    struct Page {
        unsigned texture = 0;
        int width = 0, height = 0;
        std::vector<Area> areas;  // empty for an own texture, which holds one image
    };
    // Places a (w + 2) by (h + 2) block whose inner w by h part is the region.
    AtlasRegion place(int w, int h, const std::vector<uint8_t>& bordered);
    AtlasRegion placeAlone(int w, int h, const std::vector<uint8_t>& bordered);
    static bool reserve(Area& a, int w, int h, int& x, int& y);
    static bool reserve(Page& p, int w, int h, int& x, int& y);
    // Doubles the shared page in place; false when the driver cannot copy it.
    bool grow(Page& p);
    int newSharedPage(int w, int h);

    std::vector<Page> pages_;
    int shared_ = -1;  // the page new small regions go to
    std::vector<unsigned> retired_;
};

}  // namespace eng
