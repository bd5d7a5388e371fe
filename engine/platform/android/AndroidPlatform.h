// The Android backend: the host's GL view owns the context and the render thread, and calls the
// engine's native methods (AndroidNative.cpp) on that thread. This class turns those calls into the
// engine's life: the first surface launches the app, every later one means the old context and all
// its textures are gone and the renderer is made anew; one frame per call, stepped by the monotonic
// clock; touches by pointer id; the back key; pause and resume as background and foreground.
//
// run() only remembers the app: on Android nothing can be drawn until the host has made a surface.
//
// The host keeps the order onCreate, surface, frames; a call out of it is refused with a log line and
// does nothing, so the game never plays on a store outside the files folder it was given: no surface
// launches the game before onCreate took a files folder, no later onCreate moves a launched game to
// another, no frame runs without a context. Surface sizes and densities the host cannot mean are
// brought into range first.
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
    // Once the game has launched, the same folders again (an activity made anew) are taken as they
    // are; other ones are refused (logged), and the game stays on its own.
    bool create(const std::string& filesDir, const std::string& assetDir);
    // Whether the app finds every file it needs in the asset folder; the reason is logged when not.
    // The host unpacks the files again once and asks again before it gives up.
    bool assetsComplete();
    // The context attributes the app asked for, for the host's config chooser.
    GLAttributes contextAttributes();
    // A new GL context is current: the app launches on the first, later ones rebuild the renderer.
    // False when the renderer cannot be made, the app refuses to launch, or no onCreate came first.
    bool surfaceCreated();
    // Sides beyond 0..kMaxSurfaceSide and a density that is not a number in kMinDensity..kMaxDensity
    // are clamped (logged): they would overflow the pixel arithmetic of the view and the renderer.
    void surfaceChanged(int width, int height, float density);
    static constexpr int kMaxSurfaceSide = 16384;
    static constexpr float kMinDensity = 0.1f;
    static constexpr float kMaxDensity = 16.0f;
    // One frame; false once the game has ended and the host should finish. Before a surface made a
    // context nothing runs (logged once).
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

    // Logs a refused call once until the host's order is back (the next surface).
    void refuseOnce(bool& logged, const char* what);

    App* app_ = nullptr;
    // The folders onCreate took; the game launches only on these.
    bool created_ = false;
    std::string filesDir_, assetDir_;
    bool frameRefused_ = false;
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
