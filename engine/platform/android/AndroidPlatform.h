// The Android backend: the host's GL view owns the context and the render thread, and calls the
// engine's native methods (AndroidNative.cpp) on that thread. This class turns those calls into the
// engine's life: the first surface launches the app, every later one means the old context and all
// its textures are gone and the renderer is made anew; one frame per call, stepped by the monotonic
// clock; touches by pointer id; the back key; pause and resume as background and foreground.
//
// run() only remembers the app: on Android nothing can be drawn until the host has made a surface.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Types.h"
#include "engine/core/Platform.h"
#include "engine/core/View.h"

namespace eng {

class GlRenderer;
class AndroidView;

class AndroidPlatform : public Platform {
public:
    enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

    AndroidPlatform();
    ~AndroidPlatform() override;
    // The installed Android platform, or null when another backend runs.
    static AndroidPlatform* current();

    std::shared_ptr<View> createView(const std::string& title) override;
    int run(App& app) override;
    bool captureFrame(const DrawList& list, const std::string& path) override;

    // Before the host makes its view: the writable directory and the folder the host extracted the
    // assets to; the app asks for its context attributes. False (logged) when the writable directory
    // cannot be used. No folder lock as on the desktop: Android runs one process per app on its private
    // files directory, and a lock still held by a process being torn down would only refuse a launch.
    bool create(const std::string& filesDir, const std::string& assetDir);
    // Whether the app finds every file it needs in the asset folder; the reason is logged when not.
    // The host unpacks the files again once and asks again before it gives up.
    bool assetsComplete();
    // The context attributes the app asked for, for the host's config chooser.
    GLAttributes contextAttributes();
    // A new GL context is current: the app launches on the first, later ones rebuild the renderer.
    // False when the renderer cannot be made or the app refuses to launch.
    bool surfaceCreated();
    void surfaceChanged(int width, int height, float density);
    // One frame; false once the game has ended and the host should finish.
    bool drawFrame();
    void touch(TouchPhase phase, int pointerId, float x, float y);
    void backKey();
    void pause();
    void resume();

    bool launched() const { return launched_; }
    Size surfaceSize() const { return surface_; }
    float density() const { return density_; }

private:
    using Clock = std::chrono::steady_clock;
    bool makeRenderer();
    // Logs the app's failure(), once, when it has one.
    void logFailure();
    // Draws the frame into the surface, or the last one again when nothing changed.
    void present();

    App* app_ = nullptr;
    std::shared_ptr<AndroidView> view_;
    std::unique_ptr<GlRenderer> renderer_;
    Size surface_;
    float density_ = 1;
    bool launched_ = false;
    bool paused_ = false;
    bool failureLogged_ = false;
    // The previous frame's time; none after a pause, so the time away is never handed to the game.
    std::optional<Clock::time_point> lastFrame_;
};

}  // namespace eng
