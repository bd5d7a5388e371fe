#include "engine/platform/gl/GlAtlas.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace eng {

namespace {

unsigned makeTexture(int w, int h, const uint8_t* rgba) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return tex;
}

// The image premultiplied, inside a border that repeats its edge pixels (corners included).
std::vector<uint8_t> borderedImage(int w, int h, const uint8_t* rgba) {
    const int bw = w + 2, bh = h + 2;
    std::vector<uint8_t> out(static_cast<size_t>(bw) * bh * 4);
    for (int y = 0; y < bh; ++y) {
        const int sy = std::clamp(y - 1, 0, h - 1);
        for (int x = 0; x < bw; ++x) {
            const int sx = std::clamp(x - 1, 0, w - 1);
            const uint8_t* s = rgba + (static_cast<size_t>(sy) * w + sx) * 4;
            uint8_t* d = &out[(static_cast<size_t>(y) * bw + x) * 4];
            const unsigned a = s[3];
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + 127) / 255);
            d[3] = s[3];
        }
    }
    return out;
}

}  // namespace

GlAtlas::~GlAtlas() {
    for (auto& p : pages_) glDeleteTextures(1, &p.texture);
    for (auto t : ownTextures_) glDeleteTextures(1, &t);
}

GlAtlas::Page& GlAtlas::newPage(int w, int h) {
    int size = pages_.empty() ? kFirstPageSize : std::min(pages_.back().size * 2, kPageSize);
    while (size < kPageSize && (size < w || size < h)) size *= 2;
    // Left undefined: every region brings its own border, so nothing between regions is ever sampled.
    pages_.push_back(Page{makeTexture(size, size, nullptr), size, 0, 0, 0});
    return pages_.back();
}

bool GlAtlas::reserve(Page& p, int w, int h, int& x, int& y) {
    if (p.shelfX + w > p.size) {
        p.shelfY += p.shelfH;
        p.shelfX = 0;
        p.shelfH = 0;
    }
    if (p.shelfY + h > p.size || w > p.size) return false;
    x = p.shelfX;
    y = p.shelfY;
    p.shelfX += w;
    p.shelfH = std::max(p.shelfH, h);
    return true;
}

AtlasRegion GlAtlas::place(int w, int h, const std::vector<uint8_t>& bordered) {
    const int bw = w + 2, bh = h + 2;
    if (bw > kPageSize || bh > kPageSize) {
        // Alone in its texture, clamping to the edge does what the border does; the border is dropped.
        std::vector<uint8_t> inner(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::copy_n(&bordered[(static_cast<size_t>(y + 1) * bw + 1) * 4], static_cast<size_t>(w) * 4,
                        &inner[static_cast<size_t>(y) * w * 4]);
        unsigned tex = makeTexture(w, h, inner.data());
        ownTextures_.push_back(tex);
        return {tex, 0, 0, 1, 1, w, h};
    }
    int x = 0, y = 0;
    Page* page = pages_.empty() ? &newPage(bw, bh) : &pages_.back();
    if (!reserve(*page, bw, bh, x, y)) {
        page = &newPage(bw, bh);
        reserve(*page, bw, bh, x, y);
    }
    glBindTexture(GL_TEXTURE_2D, page->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
    const float s = 1.0f / page->size;
    return {page->texture, (x + 1) * s, (y + 1) * s, (x + 1 + w) * s, (y + 1 + h) * s, w, h};
}

AtlasRegion GlAtlas::add(int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0 || !rgba) return {};
    return place(w, h, borderedImage(w, h, rgba));
}

AtlasRegion GlAtlas::addCoverage(int w, int h, const uint8_t* coverage, int stride) {
    if (w <= 0 || h <= 0 || !coverage) return {};
    const int bw = w + 2;
    std::vector<uint8_t> rgba(static_cast<size_t>(bw) * (h + 2) * 4, 0);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            uint8_t a = coverage[row * stride + col];
            uint8_t* px = &rgba[(static_cast<size_t>(row + 1) * bw + col + 1) * 4];
            px[0] = px[1] = px[2] = px[3] = a;  // white, already premultiplied
        }
    }
    return place(w, h, rgba);
}

}  // namespace eng
