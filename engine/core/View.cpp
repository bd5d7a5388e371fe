#include "engine/core/View.h"

#include <algorithm>

namespace eng {

namespace {
GLAttributes& attributes() {
    static GLAttributes a;
    return a;
}
}  // namespace

void View::setDesignResolution(float w, float h, ResolutionPolicy p) {
    if (w > 0 && h > 0) design_ = {w, h};
    policy_ = p;
}

// Show-all: the largest uniform scale at which the whole design area fits the frame.
float View::viewScale() const {
    const Size f = frameSize();
    if (design_.width <= 0 || design_.height <= 0 || f.width <= 0 || f.height <= 0) return 1;
    return std::min(f.width / design_.width, f.height / design_.height);
}

// The bars left over are split evenly on both sides.
Vec2 View::viewOffset() const {
    const Size f = frameSize();
    const float s = viewScale();
    return {(f.width - design_.width * s) / 2, (f.height - design_.height * s) / 2};
}

Vec2 View::frameToDesign(Vec2 framePx) const {
    const Size f = frameSize();
    const float s = viewScale();
    const Vec2 o = viewOffset();
    // Frames count rows from the top; the design space counts up from the bottom.
    return {(framePx.x - o.x) / s, (f.height - framePx.y - o.y) / s};
}

void View::setGLAttributes(GLAttributes a) { attributes() = a; }

GLAttributes View::glAttributes() { return attributes(); }

}  // namespace eng
