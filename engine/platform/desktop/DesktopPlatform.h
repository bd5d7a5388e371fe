// The desktop backend: an SDL2 window with a GL ES 2 context, mouse and touch as touches, Escape and
// Backspace as the back key, F11 as full screen and back, minimising as going to the background, the
// window's keyboard focus as the input's focus event, and the GL renderer drawing each frame. Sound
// goes through SDL2_mixer when a device opens, and stays silent otherwise. Given a placement file,
// the window opens at the size and place it was last closed at, where that is still on a screen.
//
// Given a script, a window run replays it like the headless driver does (by engine time), and with a
// fixed frame step it steps the game exactly as headless does while still drawing every frame;
// without one each step is the real time between frames put on the step grid (StepGrid). The run
// log hears of the window minimised and back, as the page hidden and shown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/Platform.h"
#include "engine/platform/headless/HeadlessScript.h"

namespace eng {

class GlRenderer;

class DesktopPlatform : public Platform {
public:
    struct Options {
        int windowWidth = 414;
        int windowHeight = 736;
        // Seconds handed to each frame; 0 or less steps by the real time between frames.
        double frameStep = 0;
        // Stop after this much engine time; negative runs until the window closes or the game ends.
        double seconds = -1;
        std::vector<ScriptEvent> script;
        // Writes the state dump for the script's "dump FILE"; false when it could not.
        std::function<bool(const std::string& path)> dump;
        // Where the window's size and position are kept between launches; empty: not kept.
        std::string placementFile;
        // The size above was asked for (--window): it wins over the saved one.
        bool sizeGiven = false;
        // The window class desktops match to the menu entry; empty: SDL's default.
        std::string appId;
        // The data folder this game holds: a later launch on it asks this window to come forward
        // (WindowRaiseRequest). Empty: no one asks.
        std::string raiseFolder;
    };
    DesktopPlatform();
    explicit DesktopPlatform(Options o);
    ~DesktopPlatform() override;

    // Opens the window and its GL context (once); null, logged, when no GL ES 2 context can be made.
    std::shared_ptr<View> createView(const std::string& title) override;
    // 0 after a normal end; 1 when SDL, the launch or the window fails, or a scripted file could
    // not be written.
    int run(App& app) override;
    bool captureFrame(const DrawList& list, const std::string& path) override;

    // For tests and benchmarks: the renderer behind the window (null before the view exists).
    GlRenderer* renderer() const;
    // Draws the director's last draw list and shows it, as each frame of run() does.
    void drawFrame();
    // The window's size in window coordinates and in drawable pixels (they differ on high-DPI screens).
    Size windowSize() const;
    Size drawableSize() const;
    void resizeWindow(int w, int h);
    // The window's top-left corner on the desktop.
    Vec2 windowPosition() const;
    // F11: the window fills its screen, letter-boxed, or goes back to the size and place it had.
    void toggleFullscreen();
    bool isFullscreen() const;
    // Handles every event waiting in SDL's queue, as each frame of run() does; false on a quit.
    bool pumpEvents(App& app);
    // Writes the window's size and position (the windowed ones while full screen) to the placement
    // file, as the platform does when it closes; false when there is no file or it cannot be written.
    bool savePlacement() const;
    // Brings the window forward when a later launch asked for it; true when one had. The frame loop
    // calls it a few times a second.
    bool answerRaiseRequest();
    // Seconds from the platform's construction to the end of the first frame run() drew, for
    // measurements; negative before that frame.
    double firstFrameSeconds() const { return firstFrameSeconds_; }

private:
    struct Window;
    // Where the window opens: the saved placement where it is usable, else the options' size, centred.
    void chooseGeometry(int& x, int& y, int& w, int& h) const;
    void nameWindowClass() const;

    Options options_;
    std::unique_ptr<Window> window_;
    double created_ = 0;  // seconds on the steady clock at construction
    double firstFrameSeconds_ = -1;
    double nextRaiseCheck_ = 0;  // steady-clock seconds
    bool inBackground_ = false;
};

}  // namespace eng
