// The desktop backend: an SDL2 window with a GL ES 2 context, mouse and touch as touches, Escape and
// Backspace as the back key, minimising as going to the background, and the GL renderer drawing each
// frame. Sound goes through SDL2_mixer when a device opens, and stays silent otherwise.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Platform.h"
#include "engine/core/Types.h"

namespace eng {

class GlRenderer;

class DesktopPlatform : public Platform {
public:
    struct Options {
        int windowWidth = 414;
        int windowHeight = 736;
    };
    explicit DesktopPlatform(Options o);
    ~DesktopPlatform() override;

    std::shared_ptr<View> createView(const std::string& title) override;
    int run(App& app) override;
    bool captureFrame(const DrawList& list, const std::string& path) override;

    // For tests and benchmarks: the renderer behind the window (null before the view exists).
    GlRenderer* renderer() const;
    // Seconds from launch to the first frame drawn after the splash-free start, for measurements.
    double firstFrameSeconds() const { return firstFrameSeconds_; }

private:
    struct Window;
    bool pumpEvents(App& app);
    void drawFrame();

    Options options_;
    std::unique_ptr<Window> window_;
    double firstFrameSeconds_ = -1;
};

}  // namespace eng
