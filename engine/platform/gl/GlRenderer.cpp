#include "engine/platform/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/View.h"
#include "engine/render/Images.h"

namespace eng {

namespace {

constexpr int kMaxQuads = 16384;  // 16-bit indices
constexpr int kMaxUnits = 8;      // the least every GL ES 2 fragment shader has
constexpr int kDrawCallBudget = 8;
constexpr float kMostPixelsForOne = 1.5f;  // of an image's, on screen, before a smaller copy is drawn

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (target_) glDeleteTextures(1, &target_);
}

bool GlRenderer::init(const View& view) {
    view_ = &view;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    maxUnits_ = std::min<int>(std::max<int>(units, 1), kMaxUnits);
    // Only the one-texture program now; the others are built the first time a batch needs them, so a
    // launch does not wait for shaders most frames never use.
    if (!program(1)) return false;

    std::vector<uint16_t> indices;
    indices.reserve(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        uint16_t b = static_cast<uint16_t>(q * 4);
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(b + i));
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vbo_);
    vertices_.reserve(4096);
    return true;
}

bool GlRenderer::followDesign() {
    const Size design = view_ ? view_->designSize() : Size{};
    const int w = static_cast<int>(design.width), h = static_cast<int>(design.height);
    if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (target_) glDeleteTextures(1, &target_);
        fbo_ = target_ = 0;
        targetComplete_ = false;
    }
    return width_ > 0 && height_ > 0;
}

bool GlRenderer::ensureTarget() {
    if (fbo_) return targetComplete_;
    glGenTextures(1, &target_);
    glBindTexture(GL_TEXTURE_2D, target_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    targetComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!targetComplete_) log("render target incomplete");
    return targetComplete_;
}

namespace {

// True when every pixel is the same opaque colour (a plate), which then comes out in `colour`.
bool solidColour(const uint8_t* rgba, size_t pixels, Color3& colour) {
    if (pixels == 0 || rgba[3] != 255) return false;
    for (size_t i = 1; i < pixels; ++i)
        if (std::memcmp(rgba, rgba + i * 4, 4) != 0) return false;
    colour = {rgba[0], rgba[1], rgba[2]};
    return true;
}

// Half the size, each pixel the mean of four, weighted by their alpha (so no dark fringe creeps in from
// transparent neighbours); an odd last row or column is dropped.
ImageData halfSize(const ImageData& in) {
    ImageData out;
    out.width = std::max(1, in.width / 2);
    out.height = std::max(1, in.height / 2);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[4] = {};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(2 * x + dx, in.width - 1),
                              sy = std::min(2 * y + dy, in.height - 1);
                    const uint8_t* p = &in.rgba[(static_cast<size_t>(sy) * in.width + sx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * unsigned{p[3]};
                    sum[3] += p[3];
                }
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<uint8_t>(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
            o[3] = static_cast<uint8_t>((sum[3] + 2) / 4);
        }
    return out;
}

}  // namespace

const GlRenderer::ImageEntry& GlRenderer::image(AssetId id) {
    if (id >= images_.size()) images_.resize(static_cast<size_t>(AssetIds::count()));
    ImageEntry& e = images_[id];
    if (e.made) return e;
    e.made = true;
    if (id == kNoAsset) {
        // An item without an image is a solid rectangle of its colour (the scene fade, for one).
        const std::vector<uint8_t> white(4 * 4 * 4, 255);
        e.region = atlas_.add(4, 4, white.data());
        e.solid = true;
    } else if (auto px = Images::pixels(id)) {
        e.region = atlas_.add(px->width, px->height, px->rgba.data());
        e.solid = solidColour(px->rgba.data(), static_cast<size_t>(px->width) * px->height, e.colour);
        ImageData level;
        const ImageData* from = px.get();
        for (float d = Images::density(id); d > 1; d /= 2) {
            level = halfSize(*from);
            e.smaller.push_back(atlas_.add(level.width, level.height, level.rgba.data()));
            from = &level;
        }
        // The atlas has its own copy now; the decoded one would only take memory.
        Images::release(id);
    }
    return e;
}

// An opaque plate under everything else that covers the whole picture: clearing to its colour draws
// the same pixels without filling the screen once more.
bool GlRenderer::isBackdrop(const DrawItem& item, Color3& colour) {
    if (item.kind != DrawItem::Kind::Image || item.opacity < 255) return false;
    const Affine& m = item.world;
    if (m.b != 0 || m.c != 0) return false;
    const ImageEntry& e = image(item.image);
    if (!e.solid || !e.region.valid()) return false;
    const float x0 = std::min(m.tx, m.tx + m.a * item.size.width),
                x1 = std::max(m.tx, m.tx + m.a * item.size.width);
    const float y0 = std::min(m.ty, m.ty + m.d * item.size.height),
                y1 = std::max(m.ty, m.ty + m.d * item.size.height);
    if (x0 > 0 || y0 > 0 || x1 < width_ || y1 < height_) return false;
    colour = {static_cast<uint8_t>((e.colour.r * item.color.r + 127) / 255),
              static_cast<uint8_t>((e.colour.g * item.color.g + 127) / 255),
              static_cast<uint8_t>((e.colour.b * item.color.b + 127) / 255)};
    return true;
}

GlProgram* GlRenderer::program(int units) {
    auto& slot = programs_[units];
    if (!slot) {
        auto p = std::make_unique<GlProgram>();
        if (!p->build(units)) return nullptr;
        slot = std::move(p);
    }
    return slot.get();
}

void GlRenderer::addQuad(const Affine& m, const Corners& q, unsigned texture, const uint8_t rgba[4]) {
    // Local y runs up; texture rows run down, so the top edge (y1) takes v0.
    const Vec2 corners[4] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
    const float us[4] = {q.u0, q.u1, q.u1, q.u0};
    const float vs[4] = {q.v1, q.v1, q.v0, q.v0};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(corners[i]);
        vertices_.push_back({p.x, p.y, us[i], vs[i], rgba[0], rgba[1], rgba[2], rgba[3], 0, {0, 0, 0}});
    }
    quadTextures_.push_back(texture);
}

void GlRenderer::drawImage(const DrawItem& item, const uint8_t rgba[4]) {
    const ImageEntry& e = image(item.image);
    if (!e.region.valid()) return;
    Rect src = item.source;
    if (src.size.width <= 0 || src.size.height <= 0)
        src = {{0, 0}, {float(e.region.width), float(e.region.height)}};
    // A denser image shown smaller than its pixels draws from the copy nearest to its size on screen,
    // never from more than one and a half pixels for one.
    const AtlasRegion* chosen = &e.region;
    if (!e.smaller.empty() && item.size.width > 0) {
        const Affine& m = item.world;
        const float shown = pixelScale_ * std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * item.size.width;
        float perPixel = shown > 0 ? src.size.width / shown : 1;
        for (const AtlasRegion& smaller : e.smaller) {
            if (perPixel <= kMostPixelsForOne || !smaller.valid()) break;
            chosen = &smaller;
            perPixel /= 2;
            src = {{src.origin.x / 2, src.origin.y / 2}, {src.size.width / 2, src.size.height / 2}};
        }
    }
    const AtlasRegion& reg = *chosen;
    const GlAtlas::PageView page = atlas_.view(reg.page);
    const float x = reg.x + src.origin.x, y = reg.y + src.origin.y;
    Corners q{0,
              0,
              item.size.width,
              item.size.height,
              x * page.su,
              y * page.sv,
              (x + src.size.width) * page.su,
              (y + src.size.height) * page.sv};
    addQuad(item.world, q, page.texture, rgba);
}

void GlRenderer::drawText(const DrawItem& item, std::string_view text, const uint8_t rgba[4]) {
    glyphScratch_.clear();
    // Pixels drawn per local unit, from the transform's area scale and the pass's scale.
    const float ppu =
        pixelScale_ * std::sqrt(std::fabs(item.world.a * item.world.d - item.world.b * item.world.c));
    glyphs_.layout(item.image, item.fontSize, text, item.size.width, item.size.height, item.align, ppu,
                   glyphScratch_);
    for (const auto& g : glyphScratch_) {
        const GlAtlas::PageView page = atlas_.view(g.region.page);
        const AtlasRegion& r = g.region;
        Corners q{g.x0,
                  g.y0,
                  g.x1,
                  g.y1,
                  r.x * page.su,
                  r.y * page.sv,
                  (r.x + r.width) * page.su,
                  (r.y + r.height) * page.sv};
        addQuad(item.world, q, page.texture, rgba);
    }
}

void GlRenderer::bindVertexLayout(size_t firstVertex) const {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (unsigned a : {GlProgram::kPos, GlProgram::kUv, GlProgram::kColor, GlProgram::kSlot})
        glEnableVertexAttribArray(a);
    GlProgram::pointAttributes(firstVertex * sizeof(Vertex));
}

int GlRenderer::Batch::slotOf(unsigned texture) const {
    for (int i = 0; i < units; ++i)
        if (textures[i] == texture) return i;
    return -1;
}

// Consecutive quads grouped so that no batch samples more than `units` textures or holds more quads
// than the index buffer covers. Returns how many batches that makes.
size_t GlRenderer::planBatches(int units) {
    batches_.clear();
    for (size_t q = 0; q < quadTextures_.size(); ++q) {
        const unsigned t = quadTextures_[q];
        if (!batches_.empty()) {
            Batch& b = batches_.back();
            if (b.quads < static_cast<size_t>(kMaxQuads) && (b.slotOf(t) >= 0 || b.units < units)) {
                if (b.slotOf(t) < 0) b.textures[b.units++] = t;
                ++b.quads;
                continue;
            }
        }
        Batch b;
        b.firstQuad = q;
        b.quads = 1;
        b.textures[0] = t;
        b.units = 1;
        batches_.push_back(b);
    }
    return batches_.size();
}

void GlRenderer::submit() {
    // One texture per batch as long as the frame stays within a handful of draw calls: a shader that
    // picks among several units pays for it on every pixel (a software driver samples them all).
    int units = 1;
    while (planBatches(units) > static_cast<size_t>(kDrawCallBudget) && units < maxUnits_) units *= 2;
    for (const Batch& b : batches_)
        for (size_t q = b.firstQuad; q < b.firstQuad + b.quads; ++q) {
            const uint8_t slot = static_cast<uint8_t>(b.slotOf(quadTextures_[q]));
            for (size_t v = q * 4; v < q * 4 + 4; ++v) vertices_[v].slot = slot;
        }
    if (!vertices_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
    }
    drawBatches();
    quads_ = static_cast<int>(quadTextures_.size());
    vertices_.clear();
    quadTextures_.clear();
    // Quads batched before a page grew referred to its old texture; they have been drawn now, and
    // cannot be drawn again.
    batchesKept_ = !atlas_.releaseRetired();
}

void GlRenderer::drawBatches() {
    drawCalls_ = 0;
    for (const Batch& b : batches_) {
        for (int i = 0; i < b.units; ++i) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            glBindTexture(GL_TEXTURE_2D, b.textures[i]);
        }
        glActiveTexture(GL_TEXTURE0);
        int programUnits = 1;
        while (programUnits < b.units) programUnits *= 2;
        GlProgram* p = program(programUnits);
        if (!p) p = program(1);
        p->use();
        p->setTargetSize(width_, height_);
        bindVertexLayout(b.firstQuad * 4);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
    }
}

void GlRenderer::clearAndBlend(Color3 c) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::drawItems(const DrawList& list, float pixelsPerDesignUnit, bool fillsFramebuffer) {
    drawCalls_ = 0;
    quads_ = 0;
    pixelScale_ = pixelsPerDesignUnit;
    const auto& items = list.items();
    size_t first = 0;
    while (first < items.size() && items[first].opacity <= 0) ++first;
    Color3 backdrop = kBlack;
    // Only where the clear cannot reach letter-box bars, which stay black.
    if (fillsFramebuffer && first < items.size() && isBackdrop(items[first], backdrop))
        ++first;
    else
        backdrop = kBlack;
    clear_ = backdrop;
    clearAndBlend(backdrop);
    vertices_.clear();
    quadTextures_.clear();
    for (size_t i = first; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const int opacity = std::clamp(item.opacity, 0, 255);
        if (opacity == 0) continue;
        // The vertex colour is the tint premultiplied by the opacity, matching the textures.
        const uint8_t rgba[4] = {static_cast<uint8_t>((item.color.r * opacity + 127) / 255),
                                 static_cast<uint8_t>((item.color.g * opacity + 127) / 255),
                                 static_cast<uint8_t>((item.color.b * opacity + 127) / 255),
                                 static_cast<uint8_t>(opacity)};
        if (item.kind == DrawItem::Kind::Text)
            drawText(item, list.text(item), rgba);
        else
            drawImage(item, rgba);
    }
    submit();
}

void GlRenderer::render(const DrawList& list) {
    if (!followDesign() || !ensureTarget()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    drawItems(list, 1, true);
    // The window's batches are gone with this pass's.
    window_.repeatable = false;
}

void GlRenderer::drawToWindow(const DrawList& list, int ww, int wh) {
    if (ww <= 0 || wh <= 0 || !followDesign()) return;
    const float scale = std::min(float(ww) / width_, float(wh) / height_);
    const GlEdges::Picture picture = windowPicture(ww, wh, scale);
    bindWindow(picture);
    drawItems(list, scale, picture.width == ww && picture.height == wh);
    if (GlProgram* p = program(1)) edges_.fill(*p, ibo_, ww, wh, picture);
    window_ = {batchesKept_, ww, wh, scale, clear_};
}

bool GlRenderer::repeatWindowFrame(int ww, int wh) {
    if (!window_.repeatable || ww != window_.width || wh != window_.height || !followDesign()) return false;
    const GlEdges::Picture picture = windowPicture(ww, wh, window_.scale);
    bindWindow(picture);
    clearAndBlend(window_.clear);
    drawBatches();
    if (GlProgram* p = program(1)) edges_.fill(*p, ibo_, ww, wh, picture);
    return true;
}

GlEdges::Picture GlRenderer::windowPicture(int ww, int wh, float scale) const {
    // Whole pixels, so the picture's edges do not shimmer while a window is dragged to a new size.
    const int w = std::max(1, int(std::lround(width_ * scale))),
              h = std::max(1, int(std::lround(height_ * scale)));
    return {(ww - w) / 2, (wh - h) / 2, w, h};
}

void GlRenderer::bindWindow(const GlEdges::Picture& p) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The clear covers the bars as well, since it ignores the viewport; the edges paint them after.
    glViewport(p.x, p.y, p.width, p.height);
}

std::vector<uint8_t> GlRenderer::readPixels() const {
    if (!fbo_) return {};
    std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL returns the bottom row first; images are stored top row first. Colours are premultiplied
    // over an opaque clear, so alpha is already 255 and the colour needs no change.
    std::vector<uint8_t> flipped(px.size());
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy(px.begin() + y * row, px.begin() + (y + 1) * row,
                  flipped.begin() + (height_ - 1 - y) * row);
    return flipped;
}

}  // namespace eng
