/*
 * Fills the window around a smaller picture by stretching the picture's outermost pixels outwards.
 * fill copies one-pixel strips from the window's framebuffer into textures, builds one quad per
 * bar with addQuad, then draws them, so the picture must already be in the window when it is
 * called. The textures and the vertex buffer are kept between calls. fill leaves its framebuffer,
 * viewport, program and buffer bindings in place.
 */
#include "engine/platform/gl/GlEdges.h"

#include <GLES2/gl2.h>

#include <cstddef>

namespace eng {

namespace {

// These values index textures_ and sizes_.
enum Edge { kLeft, kRight, kBottom, kTop };

}  // namespace

GlEdges::~GlEdges() {
    for (unsigned& t : textures_)
        if (t) glDeleteTextures(1, &t);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

void GlEdges::copy(int i, int x, int y, int w, int h) {
    // Storage is made again only when the strip's size changes. Both branches leave the texture
    // bound, as the copy below writes to whichever one is.
    if (!textures_[i] || sizes_[i][0] != w || sizes_[i][1] != h) {
        if (!textures_[i]) glGenTextures(1, &textures_[i]);
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        // Nearest along the edge keeps each pixel's own colour; clamped, the last pixel fills the corner.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // RGB: a copy may take fewer channels than the window has, never more.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        sizes_[i][0] = w;
        sizes_[i][1] = h;
    } else {
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, w, h);
}

void GlEdges::addQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    // Corners run round the quad, and the caller's index buffer must expect that order.
    const Vertex corners[4] = {{x0, y0, u0, v0, 255, 255, 255, 255, 0, {}},
                               {x1, y0, u1, v0, 255, 255, 255, 255, 0, {}},
                               {x1, y1, u1, v1, 255, 255, 255, 255, 0, {}},
                               {x0, y1, u0, v1, 255, 255, 255, 255, 0, {}}};
    for (int i = 0; i < 4; ++i) vertices_[quads_ * 4 + i] = corners[i];
    ++quads_;
}

void GlEdges::fill(GlProgram& program, unsigned quadIndices, int ww, int wh, const Picture& p) {
    const bool sides = p.width < ww, ends = p.height < wh;
    // Nothing to do when the picture covers the window; an empty one would cause a division by
    // zero below.
    if ((!sides && !ends) || p.width <= 0 || p.height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, ww, wh);
    // Each bar spans the window across, its texture coordinates running past the picture's corners,
    // which the clamp fills with the corner pixel. Rows copied into a texture run from its v = 0.
    const float x0 = float(p.x), x1 = float(p.x + p.width), y0 = float(p.y), y1 = float(p.y + p.height);
    // With a window 1000 wide and a picture 800 wide at x 100, u0 is -0.125 and u1 is 1.125, so 0
    // to 1 falls exactly on the picture.
    const float u0 = -x0 / float(p.width), u1 = (float(ww) - x0) / float(p.width);
    const float v0 = -y0 / float(p.height), v1 = (float(wh) - y0) / float(p.height);
    quads_ = 0;
    unsigned used[4] = {};
    if (sides) {
        copy(kLeft, p.x, p.y, 1, p.height);
        // The last column inside the picture, hence the - 1.
        copy(kRight, p.x + p.width - 1, p.y, 1, p.height);
        addQuad(0, 0, x0, float(wh), 0, v0, 1, v1);
        used[quads_ - 1] = textures_[kLeft];
        addQuad(x1, 0, float(ww), float(wh), 0, v0, 1, v1);
        used[quads_ - 1] = textures_[kRight];
    }
    // These copies also come before any drawing, so they read the picture and not a bar. Where end
    // and side bars overlap in the corners, both show the same corner pixel.
    if (ends) {
        copy(kBottom, p.x, p.y, p.width, 1);
        copy(kTop, p.x, p.y + p.height - 1, p.width, 1);
        addQuad(0, 0, float(ww), y0, u0, 0, u1, 1);
        used[quads_ - 1] = textures_[kBottom];
        addQuad(0, y1, float(ww), float(wh), u0, 0, u1, 1);
        used[quads_ - 1] = textures_[kTop];
    }
    if (!vbo_) glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_ * 4 * sizeof(Vertex)), vertices_,
                 GL_STREAM_DRAW);
    program.use();
    program.setTargetSize(ww, wh);
    GlProgram::pointAttributes(0);
    glActiveTexture(GL_TEXTURE0);
    // One draw per bar, since each samples its own texture. Six two-byte indices make 12 bytes a
    // quad, so quad 2 starts at byte 24.
    for (int q = 0; q < quads_; ++q) {
        glBindTexture(GL_TEXTURE_2D, used[q]);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(static_cast<size_t>(q) * 12));
    }
}

}  // namespace eng
