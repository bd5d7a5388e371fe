// The backend with no window, no GL and no sound device: it runs the director on a fixed frame step as
// fast as the machine allows, replays a script of timed input, and draws screenshots in software.
//
// Tests, benchmarks and the scripted runs of `talvex --headless` use it, so a run depends only on the
// seed, the frame step and the script: the same inputs give the same frames. Writing the state dump is
// the game's business, so the platform only calls the hook it is given when a script asks for one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/platform/headless/HeadlessScript.h"
#include "engine/platform/headless/ScriptPlayer.h"

namespace eng {

struct HeadlessOptions {
    double frameStep = 1.0 / 60.0;
    // Stop once this much engine time has passed; negative runs until quit or Director::end().
    double seconds = -1;
    std::vector<ScriptEvent> script;
    // Writes the state dump to a file (the script's "dump FILE"); false when it could not.
    std::function<bool(const std::string& path)> dump;
    // Frames build their draw list only when something reads it (a screenshot, a test): the driver's
    // runs, which mostly nobody watches, then skip flattening the tree.
    bool drawOnDemand = false;
    // Set, it steers the run instead of the frame step and the script: called before each frame, it
    // delivers that frame's input and gives its step, or returns false to end the run.
    std::function<bool(float& step)> frames;
};

class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform() = default;
    explicit HeadlessPlatform(HeadlessOptions options) { setOptions(std::move(options)); }

    // Replaces the options; the next runFrames() plays the new script from its first event.
    void setOptions(HeadlessOptions options);
    const HeadlessOptions& options() const { return opt_; }

    std::shared_ptr<View> createView(const std::string& title) override;
    // 0 after a normal end; 1 when launch() refuses or a dump or screenshot the script asked for
    // could not be written.
    int run(App& app) override;
    bool captureFrame(const DrawList& list, const std::string& path) override;

    // Runs frames until the time limit, a quit or the director's end, replaying script events due at
    // the start of each frame. run() calls it after launching; tests may call it on a scene of theirs.
    void runFrames();
    // True once the app's launch() has accepted.
    bool launched() const { return launched_; }
    // Frames run so far by runFrames().
    unsigned long long frames() const { return frames_; }
    // True when the script's "quit" ended the run.
    bool quitByScript() const { return script_.quit(); }
    // A dump or screenshot the script asked for has failed.
    bool hadFailure() const { return script_.failed(); }

private:
    HeadlessOptions opt_;
    ScriptPlayer script_;
    double clock_ = 0;  // engine seconds run by runFrames(), summed like the director's clock
    unsigned long long frames_ = 0;
    bool launched_ = false;
};

}  // namespace eng
