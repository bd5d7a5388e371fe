// The window (or canvas, or nothing when headless) the game is shown in, and its settings: design
// resolution and policy, GL context attributes, keep-screen-on. Backends derive from it.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace eng {

struct GLAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

enum class ResolutionPolicy { ShowAll };

class View {
public:
    explicit View(std::string title) : title_(std::move(title)) {}
    virtual ~View() = default;

    const std::string& title() const { return title_; }
    // The game's design area, in design units; the engine has no size of its own.
    void setDesignResolution(float w, float h, ResolutionPolicy p);
    Size designSize() const { return design_; }
    // The window's size in its own pixels; the design area is scaled uniformly into it, letter-boxed.
    virtual Size frameSize() const { return design_; }
    // Scale and offset of the design area inside the frame.
    float viewScale() const;
    Vec2 viewOffset() const;
    // Frame pixels (origin top-left, as windows report them) -> design units (origin bottom-left).
    Vec2 frameToDesign(Vec2 framePx) const;

    void setKeepScreenOn(bool on) { keepScreenOn_ = on; }
    bool keepScreenOn() const { return keepScreenOn_; }

    static void setGLAttributes(GLAttributes a);
    static GLAttributes glAttributes();

private:
    std::string title_;
    Size design_;  // none until the game sets its design resolution
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    bool keepScreenOn_ = false;
};

}  // namespace eng
