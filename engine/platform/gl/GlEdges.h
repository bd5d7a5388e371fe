// Fills the letter-box bars around the picture with the picture's own edges: the row or column of
// pixels at each border of the design area, as just drawn, is copied into a thin texture and stretched
// across the bar beside it. The bars then follow whatever the scene shows at its borders (night mode,
// a fade) at no cost beyond four copies and four quads, and the design area itself stays untouched.
#pragma once

#include "engine/platform/gl/GlProgram.h"

namespace eng {

class GlEdges {
public:
    struct Picture {
        int x = 0, y = 0, width = 0,
            height = 0;  // the design area in the window's pixels, origin bottom-left
    };

    GlEdges() = default;
    GlEdges(const GlEdges&) = delete;
    GlEdges& operator=(const GlEdges&) = delete;
    ~GlEdges();

    // Paints the bars of a window of ww by wh pixels around `picture`, drawn into it just before, with
    // `program` (one texture unit) and `quadIndices`, an element buffer of quads (0 1 2 0 2 3, 4 5 6 ...)
    // with the vertex attributes enabled. Nothing when the picture fills the window.
    void fill(GlProgram& program, unsigned quadIndices, int ww, int wh, const Picture& picture);

private:
    using Vertex = GlProgram::Vertex;
    // The window's pixels at (x, y) of w by h into edge texture i, made at that size on first use.
    void copy(int i, int x, int y, int w, int h);
    void addQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1);

    unsigned textures_[4] = {};
    int sizes_[4][2] = {};
    unsigned vbo_ = 0;
    Vertex vertices_[16] = {};
    int quads_ = 0;
};

}  // namespace eng
