// Draws the frame's draw list with GL ES 2 (GLSL ES 1.00), shared by the desktop and browser backends.
//
// A frame goes straight into the window, the design area scaled whole and letter-boxed, so a small
// window rasterises only the pixels it shows and labels get glyphs made for the size they appear at;
// the bars beside it continue the picture's own edges (GlEdges).
// Screenshots and tests draw the same list into a design-sized target (made on first use) and read
// it back at the design's own pixels.
//
// The frame's quads are collected first and then cut into batches in the draw list's exact order:
// one texture per batch while that keeps the frame within a handful of draw calls, else as many
// textures per batch as it takes (up to the shader's 8 units), which costs every pixel a choice.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/gl/GlAtlas.h"
#include "engine/platform/gl/GlEdges.h"
#include "engine/platform/gl/GlGlyphs.h"
#include "engine/platform/gl/GlProgram.h"
#include "engine/render/DrawList.h"

namespace eng {

class View;

class GlRenderer {
public:
    GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer();
    // Needs a current GL ES 2 context. False (logged) when the shaders cannot be made. The design size
    // is the view's, read at every draw, since the game sets it once the view exists; `view` must
    // outlive the renderer.
    bool init(const View& view);
    // Draws the list into the design-sized target (nothing when the driver refuses the target).
    void render(const DrawList& list);
    // Draws the list into the window's framebuffer of the given drawable size, letter-boxed, the bars
    // filled with the picture's edges.
    void drawToWindow(const DrawList& list, int windowWidth, int windowHeight);
    // Draws the last drawToWindow() again from what it left on the GPU, without reading any list: for
    // a surface that must be presented every frame though nothing changed. False when there is nothing
    // to repeat (another size, a capture or an atlas page grown since): then draw the list.
    bool repeatWindowFrame(int windowWidth, int windowHeight);
    // The target's pixels after render(), RGBA, top row first; empty before the first render().
    std::vector<uint8_t> readPixels() const;
    int designWidth() const { return width_; }
    int designHeight() const { return height_; }
    // Draw calls issued by the last render() or drawToWindow().
    int lastDrawCalls() const { return drawCalls_; }
    // Quads sent by the last render() or drawToWindow().
    int lastQuads() const { return quads_; }
    GlGlyphs& glyphs() { return glyphs_; }
    const GlAtlas& atlas() const { return atlas_; }

private:
    using Vertex = GlProgram::Vertex;
    struct Corners {
        float x0, y0, x1, y1;  // quad in local units
        float u0, v0, u1, v1;  // v0 at the top edge (y1)
    };
    // Takes the view's design size; a new one drops the target. False while the game has set none.
    bool followDesign();
    bool ensureTarget();
    struct ImageEntry {
        AtlasRegion region;
        // For an image made denser than one pixel a unit: copies of half, a quarter ... its size, down to
        // one pixel a unit, drawn instead of it where it is shown smaller than its pixels.
        std::vector<AtlasRegion> smaller;
        bool made = false;   // uploaded (or found unreadable)
        bool solid = false;  // one opaque colour throughout
        Color3 colour;
    };
    // Draws into whatever framebuffer and viewport are set; the scale is pixels per design unit.
    // `fillsFramebuffer`: the viewport is the whole framebuffer, so a clear stays inside the picture.
    void drawItems(const DrawList& list, float pixelsPerDesignUnit, bool fillsFramebuffer);
    const ImageEntry& image(AssetId id);
    bool isBackdrop(const DrawItem& item, Color3& colour);
    // The program for this many units, built on first use; null when the driver refuses it.
    GlProgram* program(int units);
    void addQuad(const Affine& m, const Corners& q, unsigned texture, const uint8_t rgba[4]);
    void drawImage(const DrawItem& item, const uint8_t rgba[4]);
    void drawText(const DrawItem& item, std::string_view text, const uint8_t rgba[4]);
    void bindVertexLayout(size_t firstVertex) const;
    size_t planBatches(int units);
    // Draws the frame's quads, batched.
    void submit();
    // The batches that submit() uploaded, drawn again.
    void drawBatches();
    // Where a picture scaled by `scale` stands, centred in the window, in whole pixels.
    GlEdges::Picture windowPicture(int ww, int wh, float scale) const;
    // Binds the window with its viewport on the picture.
    static void bindWindow(const GlEdges::Picture& picture);
    void clearAndBlend(Color3 colour);

    struct Batch {
        size_t firstQuad = 0, quads = 0;
        unsigned textures[8] = {};  // bound to units 0, 1, ...
        int units = 0;
        int slotOf(unsigned texture) const;
    };

    const View* view_ = nullptr;
    int width_ = 0, height_ = 0;
    unsigned vbo_ = 0, ibo_ = 0, fbo_ = 0, target_ = 0;
    std::map<int, std::unique_ptr<GlProgram>> programs_;  // by unit count: 1, 2, 4, 8
    int maxUnits_ = 1;
    bool targetComplete_ = false;
    float pixelScale_ = 1;  // of the pass being drawn
    GlAtlas atlas_;
    GlGlyphs glyphs_{atlas_};
    GlEdges edges_;
    std::vector<ImageEntry> images_;      // by asset id
    std::vector<Vertex> vertices_;        // the frame's quads, four vertices each
    std::vector<unsigned> quadTextures_;  // the texture each quad samples
    std::vector<Batch> batches_;
    std::vector<GlyphQuad> glyphScratch_;
    int drawCalls_ = 0;
    int quads_ = 0;
    // What the last window pass drew, for repeatWindowFrame().
    struct WindowPass {
        bool repeatable = false;
        int width = 0, height = 0;
        float scale = 1;
        Color3 clear;
    } window_;
    Color3 clear_;              // of the pass being drawn
    bool batchesKept_ = false;  // the pass's batches still name live textures
};

}  // namespace eng
