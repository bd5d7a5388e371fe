/*
 * Packs bordered, premultiplied pixel blocks into GL textures. add and addCoverage build the
 * block, and place finds room on the shared page, growing or replacing that page when it is full,
 * or gives a large image its own texture. Regions name a page by its index in pages_, which never
 * shrinks, so they stay valid while the atlas lives; the texture behind a page can change, so view
 * must be asked again after adding. GL calls run throughout, so the context must be current, in
 * the destructor too.
 */
#include "engine/platform/gl/GlAtlas.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace eng {

namespace {

// Leaves the new texture bound, which grow relies on. With null pixels the content is undefined.
// Clamping is also what OpenGL ES 2 demands for sizes that are not powers of two, as own textures
// usually have.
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
        // Border row 0 reads image row 0 and border row h + 1 reads row h - 1; columns work alike.
        const int sy = std::clamp(y - 1, 0, h - 1);
        for (int x = 0; x < bw; ++x) {
            const int sx = std::clamp(x - 1, 0, w - 1);
            const uint8_t* s = rgba + (static_cast<size_t>(sy) * w + sx) * 4;
            uint8_t* d = &out[(static_cast<size_t>(y) * bw + x) * 4];
            const unsigned a = s[3];
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives 25727 / 255 =
            // 100.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + 127) / 255);
            d[3] = s[3];
        }
    }
    return out;
}

}  // namespace

GlAtlas::~GlAtlas() {
    for (auto& p : pages_) glDeleteTextures(1, &p.texture);
    releaseRetired();
}

GlAtlas::PageView GlAtlas::view(int page) const {
    if (page < 0 || page >= static_cast<int>(pages_.size())) return {};
    const Page& p = pages_[page];
    // Pixel 128 maps to 0.25 on a 512 page and to 0.125 once that page has grown to 1024.
    return {p.texture, 1.0f / p.width, 1.0f / p.height};
}

bool GlAtlas::releaseRetired() {
    if (retired_.empty()) return false;
    for (unsigned t : retired_) glDeleteTextures(1, &t);
    retired_.clear();
    return true;
}

int GlAtlas::newSharedPage(int w, int h) {
    // The first page doubles from 512 until the block fits, so a 700-pixel block starts it at
    // 1024. Later pages start at full size.
    int size = shared_ < 0 ? kFirstPageSize : kPageSize;
    while (size < kPageSize && (size < w || size < h)) size *= 2;
    // Left undefined: every region brings its own border, so nothing between regions is ever sampled.
    Page page{makeTexture(size, size, nullptr), size, size, {}};
    page.areas.push_back(Area{0, 0, size, size, 0, 0, 0});
    pages_.push_back(std::move(page));
    shared_ = static_cast<int>(pages_.size()) - 1;
    return shared_;
}

bool GlAtlas::reserve(Area& a, int w, int h, int& x, int& y) {
    // Works on copies, so a block that does not fit leaves the open shelf as it was for smaller
    // ones. In an area 512 wide with the shelf at x 500, y 0, height 30, a 20 by 10 block opens a
    // new shelf at (0, 30).
    int sx = a.x, sy = a.y, sh = a.h;
    if (sx + w > a.x1) {
        sy += sh;
        sx = a.x0;
        sh = 0;
    }
    if (sy + h > a.y1 || sx + w > a.x1) return false;
    x = sx;
    y = sy;
    a.x = sx + w;
    a.y = sy;
    a.h = std::max(sh, h);
    return true;
}

bool GlAtlas::reserve(Page& p, int w, int h, int& x, int& y) {
    for (Area& a : p.areas)
        if (reserve(a, w, h, x, y)) return true;
    return false;
}

bool GlAtlas::grow(Page& p) {
    const int old = p.width, size = old * 2;
    GLint previous = 0;
    // The caller's framebuffer is put back below, since a page can grow while something is being
    // drawn.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
    const bool readable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    unsigned bigger = 0;
    if (readable) {
        bigger = makeTexture(size, size, nullptr);
        // Framebuffer rows and texture rows run the same way, so the copy keeps every region in place.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, old, old);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    if (!readable) return false;
    // Not deleted yet: batches already built may still name this texture. releaseRetired does it.
    retired_.push_back(p.texture);
    p.texture = bigger;
    p.width = p.height = size;
    // The old square keeps what room it has; the new space is the square to its right and the strip
    // below both.
    p.areas.push_back(Area{old, 0, size, old, old, 0, 0});
    p.areas.push_back(Area{0, old, size, size, 0, old, 0});
    return true;
}

AtlasRegion GlAtlas::placeAlone(int w, int h, const std::vector<uint8_t>& bordered) {
    // shared_ is left alone, so small regions keep filling the same page.
    pages_.push_back(Page{makeTexture(w + 2, h + 2, bordered.data()), w + 2, h + 2, {}});
    return {static_cast<int>(pages_.size()) - 1, 1, 1, w, h};
}

AtlasRegion GlAtlas::place(int w, int h, const std::vector<uint8_t>& bordered) {
    const int bw = w + 2, bh = h + 2;
    if (w > kOwnTextureSide || h > kOwnTextureSide) return placeAlone(w, h, bordered);
    int x = 0, y = 0;
    int page = shared_ < 0 ? newSharedPage(bw, bh) : shared_;
    // Growing may not make enough room at once, so the block is tried again after each doubling. A
    // new page always ends the loop: a block is at most 1026 a side, and a page made here as a
    // successor is 2048.
    while (!reserve(pages_[page], bw, bh, x, y)) {
        if (pages_[page].width < kPageSize && grow(pages_[page])) continue;
        page = newSharedPage(bw, bh);
    }
    glBindTexture(GL_TEXTURE_2D, pages_[page].texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
    return {page, x + 1, y + 1, w, h};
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
            // `stride` is the distance between rows in bytes and may exceed w. The border pixels
            // keep their initial zeros.
            uint8_t a = coverage[row * stride + col];
            uint8_t* px = &rgba[(static_cast<size_t>(row + 1) * bw + col + 1) * 4];
            px[0] = px[1] = px[2] = px[3] = a;  // white, already premultiplied
        }
    }
    return place(w, h, rgba);
}

size_t GlAtlas::bytes() const {
    size_t total = 0;
    // Retired textures are not counted.
    for (const Page& p : pages_) total += static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4;
    return total;
}

}  // namespace eng
