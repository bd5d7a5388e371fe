#include "engine/platform/gl/GlAtlas.h"

#include <GLES2/gl2.h>

namespace eng {

namespace {

constexpr int kPad = 1;  // keeps linear filtering from bleeding neighbours into each other

unsigned makeTexture(int w, int h, const uint8_t* rgba) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return tex;
}

std::vector<uint8_t> premultiplied(int w, int h, const uint8_t* rgba) {
    std::vector<uint8_t> out(rgba, rgba + static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        unsigned a = out[i + 3];
        for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>((out[i + c] * a + 127) / 255);
    }
    return out;
}

}  // namespace

GlAtlas::~GlAtlas() {
    for (auto& p : pages_) glDeleteTextures(1, &p.texture);
    for (auto t : ownTextures_) glDeleteTextures(1, &t);
}

GlAtlas::Page& GlAtlas::newPage() {
    std::vector<uint8_t> clear(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
    pages_.push_back(Page{makeTexture(kPageSize, kPageSize, clear.data()), 0, 0, 0});
    return pages_.back();
}

bool GlAtlas::reserve(Page& p, int w, int h, int& x, int& y) {
    if (p.shelfX + w + kPad > kPageSize) {
        p.shelfY += p.shelfH + kPad;
        p.shelfX = 0;
        p.shelfH = 0;
    }
    if (p.shelfY + h + kPad > kPageSize) return false;
    x = p.shelfX + kPad;
    y = p.shelfY + kPad;
    p.shelfX += w + kPad;
    if (h > p.shelfH) p.shelfH = h;
    return true;
}

AtlasRegion GlAtlas::add(int w, int h, const uint8_t* rgba, bool premultiply) {
    if (w <= 0 || h <= 0) return {};
    std::vector<uint8_t> pm;
    const uint8_t* data = rgba;
    if (premultiply) {
        pm = premultiplied(w, h, rgba);
        data = pm.data();
    }
    if (w > kOwnTextureAbove || h > kOwnTextureAbove) {
        unsigned tex = makeTexture(w, h, data);
        ownTextures_.push_back(tex);
        return {tex, 0, 0, 1, 1, w, h};
    }
    int x = 0, y = 0;
    Page* page = pages_.empty() ? &newPage() : &pages_.back();
    if (!reserve(*page, w, h, x, y)) {
        page = &newPage();
        reserve(*page, w, h, x, y);
    }
    glBindTexture(GL_TEXTURE_2D, page->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data);
    const float s = 1.0f / kPageSize;
    return {page->texture, x * s, y * s, (x + w) * s, (y + h) * s, w, h};
}

AtlasRegion GlAtlas::addCoverage(int w, int h, const uint8_t* coverage, int stride) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            uint8_t a = coverage[row * stride + col];
            uint8_t* px = &rgba[(static_cast<size_t>(row) * w + col) * 4];
            px[0] = px[1] = px[2] = px[3] = a;  // white, already premultiplied
        }
    }
    return add(w, h, rgba.data(), false);
}

}  // namespace eng
