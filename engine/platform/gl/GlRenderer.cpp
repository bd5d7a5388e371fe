#include "engine/platform/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include "engine/core/Log.h"
#include "engine/render/Images.h"

namespace eng {

namespace {

constexpr int kMaxQuads = 16384;  // 16-bit indices

const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScale;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos * uScale - 1.0, 0.0, 1.0);
}
)";

// Textures hold premultiplied colour; the vertex colour is premultiplied too.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUv) * vColor;
}
)";

unsigned compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[512] = {0};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        log("shader: %s\n", msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (target_) glDeleteTextures(1, &target_);
}

bool GlRenderer::init(int w, int h) {
    width_ = w;
    height_ = h;
    unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader);
    unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        log("shader program did not link\n");
        return false;
    }
    locPos_ = glGetAttribLocation(program_, "aPos");
    locUv_ = glGetAttribLocation(program_, "aUv");
    locColor_ = glGetAttribLocation(program_, "aColor");
    locTex_ = glGetUniformLocation(program_, "uTex");

    std::vector<uint16_t> indices;
    indices.reserve(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        uint16_t b = static_cast<uint16_t>(q * 4);
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(b + i));
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vbo_);

    glGenTextures(1, &target_);
    glBindTexture(GL_TEXTURE_2D, target_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) log("render target incomplete\n");
    return complete;
}

const AtlasRegion& GlRenderer::imageRegion(const std::string& path) {
    auto it = images_.find(path);
    if (it != images_.end()) return it->second;
    AtlasRegion reg;
    if (auto px = Images::pixels(path)) reg = atlas_.add(px->width, px->height, px->rgba.data(), true);
    return images_.emplace(path, reg).first->second;
}

void GlRenderer::addQuad(const Affine& m, float x0, float y0, float x1, float y1, const AtlasRegion& reg,
                         float u0, float v0, float u1, float v1, const DrawItem& item) {
    if (reg.texture != batchTexture_ || batch_.size() >= kMaxQuads * 4) {
        flush();
        batchTexture_ = reg.texture;
    }
    float a = item.opacity / 255.0f;
    uint8_t alpha = static_cast<uint8_t>(item.opacity);
    uint8_t r = static_cast<uint8_t>(item.color.r * a + 0.5f);
    uint8_t g = static_cast<uint8_t>(item.color.g * a + 0.5f);
    uint8_t b = static_cast<uint8_t>(item.color.b * a + 0.5f);
    // Local y runs up; texture rows run down, so the top edge (y1) takes v0.
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(corners[i]);
        batch_.push_back({p.x, p.y, us[i], vs[i], r, g, b, alpha});
    }
}

void GlRenderer::drawImage(const DrawItem& item) {
    const AtlasRegion& reg = imageRegion(item.image);
    if (!reg.valid()) return;
    float su = (reg.u1 - reg.u0) / reg.width, sv = (reg.v1 - reg.v0) / reg.height;
    Rect src = item.source;
    if (src.size.width <= 0 || src.size.height <= 0) src = {{0, 0}, {float(reg.width), float(reg.height)}};
    addQuad(item.world, 0, 0, item.size.width, item.size.height, reg, reg.u0 + src.origin.x * su,
            reg.v0 + src.origin.y * sv, reg.u0 + (src.origin.x + src.size.width) * su,
            reg.v0 + (src.origin.y + src.size.height) * sv, item);
}

void GlRenderer::drawText(const DrawItem& item) {
    glyphScratch_.clear();
    glyphs_.layout(item.image, item.fontSize, item.text, item.size.width, item.size.height, item.align,
                   glyphScratch_);
    for (const auto& q : glyphScratch_)
        addQuad(item.world, q.x0, q.y0, q.x1, q.y1, q.region, q.region.u0, q.region.v0, q.region.u1,
                q.region.v1, item);
}

void GlRenderer::flush() {
    if (batch_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, batch_.size() * sizeof(Vertex), batch_.data(), GL_STREAM_DRAW);
    glVertexAttribPointer(locPos_, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(locUv_, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(locColor_, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    batch_.clear();
}

void GlRenderer::render(const DrawList& list) {
    drawCalls_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glUniform1i(locTex_, 0);
    glUniform2f(glGetUniformLocation(program_, "uScale"), 2.0f / width_, 2.0f / height_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(locPos_);
    glEnableVertexAttribArray(locUv_);
    glEnableVertexAttribArray(locColor_);
    batchTexture_ = 0;
    for (const DrawItem& item : list.items()) {
        if (item.opacity <= 0) continue;
        if (item.kind == DrawItem::Kind::Text) drawText(item);
        else drawImage(item);
    }
    flush();
}

void GlRenderer::present(int ww, int wh) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, ww, wh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    float scale = std::min(float(ww) / width_, float(wh) / height_);
    float w = width_ * scale, h = height_ * scale;
    float ox = (ww - w) / 2, oy = (wh - h) / 2;
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "uScale"), 2.0f / ww, 2.0f / wh);
    glDisable(GL_BLEND);
    DrawItem whole;
    whole.opacity = 255;
    AtlasRegion target{target_, 0, 0, 1, 1, width_, height_};
    batchTexture_ = 0;
    // The target's first row is the bottom of the frame, so the window quad samples it unflipped.
    addQuad(Affine{}, ox, oy, ox + w, oy + h, target, 0, 1, 1, 0, whole);
    flush();
    glEnable(GL_BLEND);
}

std::vector<uint8_t> GlRenderer::readPixels() const {
    std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL returns the bottom row first; images are stored top row first. Colours are premultiplied
    // over an opaque clear, so alpha is already 255 and the colour needs no change.
    std::vector<uint8_t> flipped(px.size());
    size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy(px.begin() + y * row, px.begin() + (y + 1) * row, flipped.begin() + (height_ - 1 - y) * row);
    return flipped;
}

}  // namespace eng
