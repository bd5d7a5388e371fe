// Draws the frame's draw list with GL ES 2 (GLSL ES 1.00), shared by the desktop and browser backends.
//
// The frame is drawn into a design-sized target (1242 by 2208 pixels), which is then scaled whole into
// the window, letter-boxed; screenshots read that target. Quads are batched per texture, and images and
// glyphs share a few atlas pages, so a full battle takes a handful of draw calls.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gl/GlAtlas.h"
#include "engine/platform/gl/GlGlyphs.h"
#include "engine/render/DrawList.h"

namespace eng {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    // Needs a current GL ES 2 context. False (logged) when shaders or the target cannot be made.
    bool init(int designWidth, int designHeight);
    // Draws the list into the design-sized target.
    void render(const DrawList& list);
    // Shows the target in a window of the given drawable size, letter-boxed on black.
    void present(int windowWidth, int windowHeight);
    // The target's pixels, RGBA, top row first.
    std::vector<uint8_t> readPixels() const;
    int designWidth() const { return width_; }
    int designHeight() const { return height_; }
    // Draw calls issued by the last render().
    int lastDrawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    const AtlasRegion& imageRegion(const std::string& path);
    void addQuad(const Affine& m, float x0, float y0, float x1, float y1, const AtlasRegion& reg, float u0,
                 float v0, float u1, float v1, const DrawItem& item);
    void flush();
    void drawImage(const DrawItem& item);
    void drawText(const DrawItem& item);

    int width_ = 0, height_ = 0;
    unsigned program_ = 0, vbo_ = 0, ibo_ = 0, fbo_ = 0, target_ = 0;
    int locPos_ = -1, locUv_ = -1, locColor_ = -1, locTex_ = -1;
    GlAtlas atlas_;
    GlGlyphs glyphs_{atlas_};
    std::map<std::string, AtlasRegion> images_;
    std::vector<Vertex> batch_;
    std::vector<GlyphQuad> glyphScratch_;
    unsigned batchTexture_ = 0;
    int drawCalls_ = 0;
};

}  // namespace eng
