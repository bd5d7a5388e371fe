// Draws the frame's draw list with GL ES 2 (GLSL ES 1.00), shared by the desktop and browser backends.
//
// The frame is drawn into a design-sized target (1242 by 2208 pixels), which is then scaled whole into
// the window, letter-boxed; screenshots read that target. Images and glyphs share a few atlas pages, and
// one batch may use as many textures as the shader has units (up to 8), so the quads of a whole battle
// go out in one or two draw calls while keeping the draw list's order exactly.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gl/GlAtlas.h"
#include "engine/platform/gl/GlGlyphs.h"
#include "engine/platform/gl/GlProgram.h"
#include "engine/render/DrawList.h"

namespace eng {

class GlRenderer {
public:
    GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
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
    // Quads sent by the last render().
    int lastQuads() const { return quads_; }
    GlGlyphs& glyphs() { return glyphs_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        uint8_t slot, pad[3];
    };
    struct Corners {
        float x0, y0, x1, y1;  // quad in local units
        float u0, v0, u1, v1;  // v0 at the top edge (y1)
    };
    const AtlasRegion& imageRegion(const std::string& path);
    // The program for this many units, built on first use; null when the driver refuses it.
    GlProgram* program(int units);
    int slotFor(unsigned texture);
    void addQuad(const Affine& m, const Corners& q, unsigned texture, const uint8_t rgba[4]);
    void flush();
    void drawImage(const DrawItem& item, const uint8_t rgba[4]);
    void drawText(const DrawItem& item, const uint8_t rgba[4]);
    void bindVertexLayout() const;

    int width_ = 0, height_ = 0;
    unsigned vbo_ = 0, ibo_ = 0, fbo_ = 0, target_ = 0;
    std::map<int, std::unique_ptr<GlProgram>> programs_;  // by unit count: 1, 2, 4, 8
    int maxUnits_ = 1;
    int targetW_ = 0, targetH_ = 0;                    // what is being drawn into
    GlAtlas atlas_;
    GlGlyphs glyphs_{atlas_};
    std::map<std::string, AtlasRegion> images_;
    std::vector<Vertex> batch_;
    std::vector<GlyphQuad> glyphScratch_;
    std::vector<unsigned> slots_;  // texture bound to each unit in the open batch
    int drawCalls_ = 0;
    int quads_ = 0;
};

}  // namespace eng
