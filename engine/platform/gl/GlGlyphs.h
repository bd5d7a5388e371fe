// Text for the GL renderer: glyphs rasterised once per font, size and character into the atlas, and
// laid out the way labels measure themselves (em size in design units, lines of ascent + descent),
// so a text that changes every frame costs only quads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Types.h"
#include "engine/platform/gl/GlAtlas.h"

namespace eng {

struct GlyphQuad {
    AtlasRegion region;
    float x0, y0, x1, y1;  // in the label's local space, y up, origin at its lower-left corner
};

class GlGlyphs {
public:
    explicit GlGlyphs(GlAtlas& atlas);
    ~GlGlyphs();
    // Quads for the text laid out in a box of the given height; align 0 left, 1 centre, 2 right.
    void layout(const std::string& font, float size, const std::string& text, float boxWidth,
                float boxHeight, int align, std::vector<GlyphQuad>& out);

private:
    struct Font;
    struct Glyph {
        AtlasRegion region;
        int xoff = 0, yoff = 0;
    };
    Font* font(const std::string& path);
    const Glyph& glyph(Font& f, float size, int codepoint);

    GlAtlas& atlas_;
    std::map<std::string, std::unique_ptr<Font>> fonts_;
    std::map<std::tuple<const Font*, int, int>, Glyph> glyphs_;  // (font, size in 1/4 units, codepoint)
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<int> decodeUtf8(const std::string& s);

}  // namespace eng
