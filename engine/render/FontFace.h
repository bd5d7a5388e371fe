// One TrueType font file, loaded once and shared by measuring and the software rasteriser. Sizes are
// em sizes in design units; metrics come back in design units at that size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/AssetIds.h"

namespace eng {

class FontFace {
public:
    struct Bitmap {
        int width = 0, height = 0;
        int xoff = 0, yoff = 0;  // from the pen position on the baseline to the top-left, y down
        std::vector<uint8_t> alpha;
    };

    // The font at `relative` in the asset folder, cached; null (logged once) when it cannot be read.
    static std::shared_ptr<const FontFace> load(const std::string& relative);
    // The same by id, without building the full path: what every label measure and drawn text asks.
    static const FontFace* load(AssetId font);
    static void clearCache();
    // Text split into lines of code points (UTF-8 in, '\n' separates lines).
    static std::vector<std::vector<int>> splitLines(std::string_view utf8);
    // The code point starting at byte `i` of UTF-8 text; moves `i` past it.
    static int nextCodepoint(std::string_view utf8, size_t& i);

    ~FontFace();
    // Design units per font unit at an em size.
    float scaleFor(float em) const;
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative: below the baseline
    // Advance of one code point, plus the kerning towards the next one (0: none), in font units.
    // Remembered for pairs of ASCII code points: counters measure their digits every time they change.
    int advance(int cp, int next) const;
    // Width of a line in font units: advances with kerning.
    int lineWidth(const std::vector<int>& line) const;
    // Coverage bitmap of a code point drawn at `pixelScale` pixels per font unit, made once per code
    // point and scale: screenshots draw the same text frame after frame.
    std::shared_ptr<const Bitmap> glyph(int cp, float pixelScale) const;
    // The font file's bytes, for a renderer that rasterises with a library of its own: one copy of
    // the face in memory for both.
    const std::vector<unsigned char>& bytes() const { return data_; }

private:
    FontFace() = default;
    int lookUpAdvance(int cp, int next) const;

    // Keyed by the scale's bits and the code point. Dropped whole when it grows past a bound, so text
    // drawn at ever-changing scales (a label mid-zoom) cannot grow it without end.
    mutable std::unordered_map<uint64_t, std::shared_ptr<const Bitmap>> glyphs_;
    // Advance with kerning by (cp, next) for ASCII pairs; kUnknownAdvance until first asked.
    mutable std::vector<int16_t> asciiAdvances_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    int ascent_ = 0, descent_ = 0, gap_ = 0;
};

}  // namespace eng
