/*
 * Loads TrueType faces from asset files, measures text in them and rasterises glyphs through
 * stb_truetype. A face is found by path, or by asset id through a per-id slot that falls back to
 * the path lookup; both caches share one process-wide store. Text goes from UTF-8 to lines of code
 * points, whose widths add up advances with kerning. Each face also keeps its own measured ASCII
 * pairs and drawn glyphs, which its const methods fill as they are asked for.
 */
#include "engine/render/FontFace.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/base/Files.h"
#include "engine/base/Log.h"

// Static, so the desktop backend's own copy of the library does not clash with this one.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace eng {

struct FontFace::Info {
    // stb keeps a pointer into the face's data_ rather than a copy, so those bytes must stay put
    // as long as this is used.
    stbtt_fontinfo font;
};

namespace {

constexpr int kAscii = 128;
// Marks a pair not measured yet, so this value is never stored as a width.
constexpr int16_t kUnknownAdvance = INT16_MIN;

struct FontCache {
    std::map<std::string, std::shared_ptr<const FontFace>> faces;  // null entries: unreadable
    // By id: the face and the asset folder it was looked up for.
    struct Known {
        std::string dir;
        // Tells a slot never looked up from one whose font turned out unreadable; both have a null
        // face.
        bool looked = false;
        std::shared_ptr<const FontFace> face;
    };
    std::vector<Known> byId;
};

FontCache& cache() {
    static FontCache* c = new FontCache;
    return *c;
}

}  // namespace

FontFace::~FontFace() = default;

std::shared_ptr<const FontFace> FontFace::load(const std::string& relative) {
    const std::string path = Files::assetPath(relative);
    auto& faces = cache().faces;
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    std::shared_ptr<FontFace> face(new FontFace);
    // Read in one piece: a character-by-character copy of the 300 KB face was a tenth of a launch.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so its position is the file's size; a failed open gives 0
    // and ends as unreadable.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size > 0) {
        face->data_.resize(static_cast<size_t>(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(face->data_.data()), size)) face->data_.clear();
    }
    face->info_ = std::make_unique<Info>();
    const bool ok =
        !face->data_.empty() && stbtt_InitFont(&face->info_->font, face->data_.data(),
                                               stbtt_GetFontOffsetForIndex(face->data_.data(), 0)) != 0;
    if (!ok) {
        log("font: cannot read %s", path.c_str());
        // The failure is remembered too, so a missing font is read and logged once until
        // clearCache().
        faces[path] = nullptr;
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info_->font, &face->ascent_, &face->descent_, &face->gap_);
    face->asciiAdvances_.assign(static_cast<size_t>(kAscii * kAscii), kUnknownAdvance);
    faces[path] = face;
    return face;
}

const FontFace* FontFace::load(AssetId font) {
    auto& known = cache().byId;
    // Handed-out ids are all below count(), so growing to it makes room for `font`; an id never
    // handed out must not be passed.
    if (font >= known.size()) known.resize(static_cast<size_t>(AssetIds::count()));
    FontCache::Known& k = known[font];
    if (!k.looked || k.dir != Files::assetDir()) {
        k.dir = Files::assetDir();
        k.looked = true;
        k.face = font == kNoAsset ? nullptr : load(AssetIds::path(font));
    }
    // The cache owns the face: the bare pointer must not be used after clearCache().
    return k.face.get();
}

void FontFace::clearCache() {
    cache().faces.clear();
    cache().byId.clear();
}

// Needs i < utf8.size(), and moves i past the bytes it used. E2 82 AC gives 2, then 2 * 64 + 2 =
// 130, then 130 * 64 + 44 = 8364, the euro sign. A sequence cut off by the end of the text stops
// early.
int FontFace::nextCodepoint(std::string_view utf8, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    int cp = c, extra = 0;
    if (c >= 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else if (c >= 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if (c >= 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    }
    ++i;
    for (; extra > 0 && i < utf8.size(); --extra, ++i) cp = (cp << 6) | (utf8[i] & 0x3F);
    return cp;
}

// Empty text still gives one empty line, and a closing newline adds an empty one.
std::vector<std::vector<int>> FontFace::splitLines(std::string_view utf8) {
    std::vector<std::vector<int>> lines(1);
    for (size_t i = 0; i < utf8.size();) {
        const int cp = nextCodepoint(utf8, i);
        if (cp == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(cp);
    }
    return lines;
}

float FontFace::scaleFor(float em) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, em); }

int FontFace::advance(int cp, int next) const {
    if (cp < 0 || cp >= kAscii || next < 0 || next >= kAscii) return lookUpAdvance(cp, next);
    // One row per character, one column per follower: 'A' (65) before 'V' (86) is at 65 * 128 + 86
    // = 8406.
    int16_t& known = asciiAdvances_[static_cast<size_t>(cp * kAscii + next)];
    if (known != kUnknownAdvance) return known;
    const int adv = lookUpAdvance(cp, next);
    // A width beyond the table's range is looked up every time rather than cut.
    if (adv > kUnknownAdvance && adv <= INT16_MAX) known = static_cast<int16_t>(adv);
    return adv;
}

int FontFace::lookUpAdvance(int cp, int next) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_->font, cp, &adv, &lsb);
    if (next != 0) adv += stbtt_GetCodepointKernAdvance(&info_->font, cp, next);
    return adv;
}

// In unscaled font units; the last character is measured with 0 as its follower, so without
// kerning.
int FontFace::lineWidth(const std::vector<int>& line) const {
    int w = 0;
    for (size_t i = 0; i < line.size(); ++i) w += advance(line[i], i + 1 < line.size() ? line[i + 1] : 0);
    return w;
}

namespace {

constexpr size_t kMaxCachedGlyphs = 8192;

}  // namespace

std::shared_ptr<const FontFace::Bitmap> FontFace::glyph(int cp, float pixelScale) const {
    // memcpy rather than std::bit_cast: the browser build's library has no bit_cast yet.
    uint32_t scaleBits = 0;
    std::memcpy(&scaleBits, &pixelScale, sizeof scaleBits);
    // Scale bits above, code point below: 'A' at scale 1.0 is 0x3F80000000000041. Only exactly
    // equal scales share a bitmap.
    const uint64_t key = (static_cast<uint64_t>(scaleBits) << 32) | static_cast<uint32_t>(cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // Bitmaps already handed out survive this, since their holders share ownership.
    if (glyphs_.size() >= kMaxCachedGlyphs) glyphs_.clear();
    auto made = std::make_shared<Bitmap>();
    Bitmap& b = *made;
    unsigned char* px = stbtt_GetCodepointBitmap(&info_->font, pixelScale, pixelScale, cp, &b.width,
                                                 &b.height, &b.xoff, &b.yoff);
    // A glyph with nothing to draw, such as a space, is cached with empty alpha.
    if (px != nullptr) {
        b.alpha.assign(px, px + static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
        stbtt_FreeBitmap(px, nullptr);
    }
    glyphs_.emplace(key, made);
    return made;
}

}  // namespace eng
