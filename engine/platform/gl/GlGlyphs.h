// Text for the GL renderer: glyphs rasterised once per font, size and character into the atlas, and
// laid out the way labels measure themselves (em size in design units, advances plus kerning, lines of
// ascent minus descent), so the drawn text fills exactly the box the label's anchor placed.
//
// A label drawn magnified gets its glyphs rasterised at the magnified size (in quarter steps), so
// scaled text stays sharp instead of stretching small bitmaps.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/gl/GlAtlas.h"
#include "engine/render/AssetIds.h"

namespace eng {

struct GlyphQuad {
    AtlasRegion region;
    float x0, y0, x1, y1;  // in the label's local space, y up, origin at its lower-left corner
};

class GlGlyphs {
public:
    explicit GlGlyphs(GlAtlas& atlas);
    ~GlGlyphs();
    // Quads for the text laid out in a box of the given size; align 0 left, 1 centre, 2 right. Lines
    // start at the top of the box. `pixelsPerUnit` is how many target pixels one local unit covers.
    void layout(AssetId font, float size, std::string_view text, float boxWidth, float boxHeight, int align,
                float pixelsPerUnit, std::vector<GlyphQuad>& out);
    // The size the same text would measure to: widest line by number of lines.
    Size measure(AssetId font, float size, std::string_view text);
    // Atlas bytes the glyphs made so far take, borders included, for memory accounting.
    size_t bytes() const { return bytes_; }
    Size measure(std::string_view font, float size, std::string_view text) {
        return measure(AssetIds::intern(font), size, text);
    }

private:
    struct Font;
    struct Glyph {
        AtlasRegion region;
        int xoff = 0, yoff = 0;
    };
    Font* font(AssetId id);
    const Glyph& glyph(Font& f, float pixelSize, int codepoint);
    // Splits the text into lines of code points, into the reused scratch vectors.
    void splitLines(std::string_view text);
    static float lineWidth(Font& f, float scale, const std::vector<int>& line);

    GlAtlas& atlas_;
    std::vector<std::unique_ptr<Font>> fonts_;  // by asset id
    // By font, pixel size and code point.
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<std::vector<int>> lines_;
    std::vector<int> codepoints_;
    size_t lineCount_ = 0;
    int fontsMade_ = 0;
    size_t bytes_ = 0;
};

// Decodes UTF-8 into code points, appended to `out`; malformed bytes become U+FFFD.
void decodeUtf8(std::string_view s, std::vector<int>& out);

}  // namespace eng
