#include "engine/platform/gl/GlGlyphs.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace eng {

struct GlGlyphs::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

GlGlyphs::GlGlyphs(GlAtlas& atlas) : atlas_(atlas) {}
GlGlyphs::~GlGlyphs() = default;

std::vector<int> decodeUtf8(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        int cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

GlGlyphs::Font* GlGlyphs::font(const std::string& path) {
    auto& slot = fonts_[path];
    if (!slot) {
        slot = std::make_unique<Font>();
        std::ifstream in(Files::assetPath(path), std::ios::binary);
        slot->data.assign(std::istreambuf_iterator<char>(in), {});
        slot->ok = !slot->data.empty() &&
                   stbtt_InitFont(&slot->info, slot->data.data(), stbtt_GetFontOffsetForIndex(slot->data.data(), 0));
        if (!slot->ok) log("font %s could not be read\n", path.c_str());
    }
    return slot->ok ? slot.get() : nullptr;
}

const GlGlyphs::Glyph& GlGlyphs::glyph(Font& f, float size, int codepoint) {
    auto key = std::make_tuple(static_cast<const Font*>(&f), static_cast<int>(std::lround(size * 4)), codepoint);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    float scale = stbtt_ScaleForMappingEmToPixels(&f.info, size);
    int w = 0, h = 0;
    unsigned char* bmp = stbtt_GetCodepointBitmap(&f.info, scale, scale, codepoint, &w, &h, &g.xoff, &g.yoff);
    if (bmp && w > 0 && h > 0) g.region = atlas_.addCoverage(w, h, bmp, w);
    stbtt_FreeBitmap(bmp, nullptr);
    return glyphs_.emplace(key, g).first->second;
}

void GlGlyphs::layout(const std::string& fontPath, float size, const std::string& text, float boxWidth,
                      float boxHeight, int align, std::vector<GlyphQuad>& out) {
    Font* f = font(fontPath);
    if (!f || size <= 0) return;
    float scale = stbtt_ScaleForMappingEmToPixels(&f->info, size);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    const float lineHeight = (ascent - descent) * scale;

    std::vector<std::vector<int>> lines(1);
    for (int cp : decodeUtf8(text)) {
        if (cp == '\n') lines.emplace_back();
        else lines.back().push_back(cp);
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float width = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&f->info, line[i], &adv, &lsb);
            width += adv * scale;
            if (i + 1 < line.size()) width += stbtt_GetCodepointKernAdvance(&f->info, line[i], line[i + 1]) * scale;
        }
        float x = align == 0 ? 0 : align == 1 ? (boxWidth - width) / 2 : boxWidth - width;
        float baseline = boxHeight - li * lineHeight - ascent * scale;
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = glyph(*f, size, line[i]);
            if (g.region.valid()) {
                float gx = std::floor(x + 0.5f) + g.xoff;
                float top = std::floor(baseline + 0.5f) - g.yoff;
                out.push_back({g.region, gx, top - g.region.height, gx + g.region.width, top});
            }
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&f->info, line[i], &adv, &lsb);
            x += adv * scale;
            if (i + 1 < line.size()) x += stbtt_GetCodepointKernAdvance(&f->info, line[i], line[i + 1]) * scale;
        }
    }
}

}  // namespace eng
