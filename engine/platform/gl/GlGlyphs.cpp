/*
 * Turns a UTF-8 string into textured quads for a label, and measures the same string without
 * drawing it. Both paths fetch the font, split the text into lines of code points and sum advances
 * and kerning in the same way, so their widths agree. Layout then looks up each glyph's bitmap,
 * rasterising it into the atlas on first use. The split lines live in scratch members that the
 * next call overwrites, so one object serves one call at a time.
 */
#include "engine/platform/gl/GlGlyphs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/FontFace.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace eng {

namespace {

// Magnification steps at which glyphs are rasterised, so a scale animation or a window being resized
// reuses a few bitmaps: quarters from 1 up, eighths below, where a small window shows the design area
// (a third of it in the default window, which lands within 13% of a step).
float rasterStep(float pixelsPerUnit) {
    // Written as a negation so that NaN also falls back to 1.
    if (!(pixelsPerUnit > 0)) return 1;
    // 0.3 gives round(2.4) / 8 = 0.25. Scales under 1/16 would round to 0, and the caller divides
    // by the step, hence the floor.
    if (pixelsPerUnit < 1) return std::max(std::round(pixelsPerUnit * 8) / 8, 0.125f);
    // 1.3 gives round(5.2) / 4 = 1.25. The cap at 8 bounds how large a glyph bitmap can grow.
    return std::min(std::round(pixelsPerUnit * 4) / 4, 8.0f);
}

}  // namespace

// Advances and kerning of the first code points are kept once looked up: labels are laid out every
// frame, and the font's own tables are slow to search.
struct GlGlyphs::Font {
    static constexpr int kCached = 128;
    static constexpr int16_t kUnknown = INT16_MIN;
    std::shared_ptr<const FontFace> face;  // holds the bytes `info` reads
    stbtt_fontinfo info{};
    bool ok = false;
    int id = 0;
    std::vector<int> advances = std::vector<int>(kCached, INT32_MIN);
    // One row per left-hand character, indexed a * kCached + b: 16384 entries, 32 KB for each
    // font.
    std::vector<int16_t> kerning = std::vector<int16_t>(kCached * kCached, kUnknown);

    int advance(int cp) {
        if (cp >= 0 && cp < kCached && advances[cp] != INT32_MIN) return advances[cp];
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, cp, &adv, &lsb);
        if (cp >= 0 && cp < kCached) advances[cp] = adv;
        return adv;
    }
    int kern(int a, int b) {
        const bool cached = a >= 0 && a < kCached && b >= 0 && b < kCached;
        if (cached && kerning[a * kCached + b] != kUnknown) return kerning[a * kCached + b];
        const int k = stbtt_GetCodepointKernAdvance(&info, a, b);
        // The clamp stops at -32767, so a stored value can never equal kUnknown and be looked up
        // again.
        if (cached) kerning[a * kCached + b] = static_cast<int16_t>(std::clamp(k, -32767, 32767));
        return k;
    }
};

GlGlyphs::GlGlyphs(GlAtlas& atlas) : atlas_(atlas) {}
GlGlyphs::~GlGlyphs() = default;

void decodeUtf8(std::string_view s, std::vector<int>& out) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte matches no case and gets 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        // Only one byte is skipped, so decoding resumes at the next possible lead byte and a valid
        // character after a broken one survives.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits, 0x1F for two bytes, 0x0F for three, 0x07 for four. C3
        // A9 becomes 3, then 3 << 6 | 0x29 = 0xE9.
        int cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
}

GlGlyphs::Font* GlGlyphs::font(AssetId id) {
    if (id == kNoAsset) return nullptr;
    if (id >= fonts_.size()) fonts_.resize(id + 1);
    auto& slot = fonts_[id];
    if (!slot) {
        const std::string& path = AssetIds::path(id);
        // The slot is filled even when loading fails, so a bad font is tried and logged once and
        // later calls just return null. Holding fonts by pointer keeps a returned Font in place
        // when the vector grows.
        slot = std::make_unique<Font>();
        slot->id = ++fontsMade_;
        // The layout's own face (cached, and logged there when unreadable) lends its bytes.
        slot->face = FontFace::load(path);
        const unsigned char* bytes = slot->face ? slot->face->bytes().data() : nullptr;
        slot->ok = bytes != nullptr &&
                   stbtt_InitFont(&slot->info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)) != 0;
        if (slot->face && !slot->ok) log("font %s could not be read", path.c_str());
    }
    return slot->ok ? slot.get() : nullptr;
}

const GlGlyphs::Glyph& GlGlyphs::glyph(Font& f, float pixelSize, int codepoint) {
    uint32_t sizeBits = 0;
    // The exact bit pattern is the key, so sizes differing in the last bit are separate entries;
    // rasterStep() keeps the number of sizes small.
    std::memcpy(&sizeBits, &pixelSize, sizeof sizeBits);
    // Code points need 21 bits; a few bits of font above the size's 32 are plenty.
    const uint64_t key = (uint64_t(f.id) << 53) | (uint64_t(sizeBits) << 21) | uint64_t(codepoint & 0x1FFFFF);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    float scale = stbtt_ScaleForMappingEmToPixels(&f.info, pixelSize);
    int w = 0, h = 0;
    unsigned char* bmp = stbtt_GetCodepointBitmap(&f.info, scale, scale, codepoint, &w, &h, &g.xoff, &g.yoff);
    // A character without pixels, such as a space, takes no atlas room but is still cached below,
    // so it is not rasterised again.
    if (bmp && w > 0 && h > 0) {
        g.region = atlas_.addCoverage(w, h, bmp, w);
        // One border pixel on each side and four bytes per pixel: a 10 by 12 glyph counts 12 * 14
        // * 4 = 672.
        bytes_ += static_cast<size_t>(w + 2) * static_cast<size_t>(h + 2) * 4;
    }
    stbtt_FreeBitmap(bmp, nullptr);
    return glyphs_.emplace(key, g).first->second;
}

// lineCount_, not lines_.size(), says how many lines are current, since old vectors stay for
// reuse. Empty text makes one empty line, and a trailing newline adds another.
void GlGlyphs::splitLines(std::string_view text) {
    lineCount_ = 1;
    if (lines_.empty()) lines_.emplace_back();
    lines_[0].clear();
    codepoints_.clear();
    decodeUtf8(text, codepoints_);
    for (int cp : codepoints_) {
        if (cp != '\n') {
            lines_[lineCount_ - 1].push_back(cp);
            continue;
        }
        if (lineCount_ == lines_.size()) lines_.emplace_back();
        lines_[lineCount_++].clear();
    }
}

float GlGlyphs::lineWidth(Font& f, float scale, const std::vector<int>& line) {
    float width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        width += f.advance(line[i]) * scale;
        if (i + 1 < line.size()) width += f.kern(line[i], line[i + 1]) * scale;
    }
    return width;
}

Size GlGlyphs::measure(AssetId fontId, float size, std::string_view text) {
    Font* f = font(fontId);
    if (!f || size <= 0) return {};
    float scale = stbtt_ScaleForMappingEmToPixels(&f->info, size);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    splitLines(text);
    float width = 0;
    for (size_t li = 0; li < lineCount_; ++li) width = std::max(width, lineWidth(*f, scale, lines_[li]));
    return {width, (ascent - descent) * scale * lineCount_};
}

void GlGlyphs::layout(AssetId fontId, float size, std::string_view text, float boxWidth, float boxHeight,
                      int align, float pixelsPerUnit, std::vector<GlyphQuad>& out) {
    Font* f = font(fontId);
    if (!f || size <= 0) return;
    const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, size);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    const float lineHeight = (ascent - descent) * scale;
    // Glyph bitmaps are rasterised `k` pixels per local unit and placed on that pixel grid.
    const float k = rasterStep(pixelsPerUnit);
    const float unit = 1 / k;

    splitLines(text);
    for (size_t li = 0; li < lineCount_; ++li) {
        const auto& line = lines_[li];
        const float width = lineWidth(*f, scale, line);
        // Text wider than its box gives a negative x here: centred it spills over both sides,
        // right-aligned over the left.
        float x = align == 0 ? 0 : align == 1 ? (boxWidth - width) / 2 : boxWidth - width;
        const float baseline = std::round((boxHeight - li * lineHeight - ascent * scale) * k) * unit;
        for (size_t i = 0; i < line.size(); ++i) {
            // Only the bitmap uses the magnified size; advances keep the unmagnified scale, so
            // line widths do not change with magnification.
            const Glyph& g = glyph(*f, size * k, line[i]);
            if (g.region.valid()) {
                // The snapped position is used for this quad alone. x itself stays unrounded, so
                // rounding errors do not add up along the line.
                float gx = std::round(x * k) * unit + g.xoff * unit;
                // yoff counts downwards from the baseline to the bitmap's top and is usually
                // negative: -12 at k = 2 puts the top 6 units above the baseline.
                float top = baseline - g.yoff * unit;
                out.push_back({g.region, gx, top - g.region.height * unit, gx + g.region.width * unit, top});
            }
            // Runs for glyphs without a region too, which is how spaces move the pen.
            x += f->advance(line[i]) * scale;
            if (i + 1 < line.size()) x += f->kern(line[i], line[i + 1]) * scale;
        }
    }
}

}  // namespace eng
