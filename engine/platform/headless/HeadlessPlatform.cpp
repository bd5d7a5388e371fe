#include "engine/platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/View.h"
#include "engine/render/DrawList.h"
#include "engine/render/Images.h"

namespace eng {

namespace {

// Script times are compared with a little slack so that a command at 1.0 is not put off by one
// frame because sixty float steps summed to 0.99999.
double slack(double step) { return step * 1e-3; }

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

}  // namespace

std::shared_ptr<View> HeadlessPlatform::createView(const std::string& title) {
    return std::make_shared<View>(title);
}

int HeadlessPlatform::run(App& app) {
    app.initGLContextAttributes();
    if (!app.launch()) {
        log("headless: the application refused to launch");
        return 1;
    }
    launched_ = true;
    // The app normally makes its view while launching; a bare app still needs one for touches.
    if (!Director::get().view()) Director::get().setView(createView("talvex"));
    runFrames();
    return hadFailure() ? 1 : 0;
}

void HeadlessPlatform::runFrames() {
    Director& director = Director::get();
    double step = opt_.frameStep > 0 ? opt_.frameStep : 1.0 / 60.0;
    float frameStep = static_cast<float>(step);
    // The same clamp the director applies, so this clock and Director::time() agree. Keeping our own
    // means the end of the run never depends on the director's clock moving (a paused scene).
    double advance = std::min(static_cast<double>(frameStep), static_cast<double>(Director::kMaxFrameStep));
    double eps = slack(advance);
    const std::vector<ScriptEvent>& script = opt_.script;
    while (!quit_ && !director.isEnding()) {
        if (opt_.seconds >= 0 && clock_ >= opt_.seconds - eps) break;
        while (next_ < script.size() && script[next_].time <= clock_ + eps && !quit_) replay(script[next_++]);
        if (quit_) break;
        director.mainLoop(frameStep);
        clock_ += advance;
        ++frames_;
    }
    finishCaptures();
}

void HeadlessPlatform::replay(const ScriptEvent& e) {
    InputDispatcher& input = Director::get().input();
    switch (e.kind) {
    case ScriptEvent::Kind::TouchDown: input.touchDown(e.touchId, e.point); break;
    case ScriptEvent::Kind::TouchMove: input.touchMove(e.touchId, e.point); break;
    case ScriptEvent::Kind::TouchUp: input.touchUp(e.touchId, e.point); break;
    case ScriptEvent::Kind::Back: input.keyReleased(kKeyBack); break;
    case ScriptEvent::Kind::Quit: quit_ = true; break;
    case ScriptEvent::Kind::Dump:
        if (!opt_.dump || !opt_.dump(e.path)) {
            log("script:%d: cannot write the dump %s", e.line, e.path.c_str());
            failed_ = true;
        }
        break;
    case ScriptEvent::Kind::Screenshot: {
        // Resolved here, so the file lands where the script's author ran it, not in the data folder.
        std::string path = absolutePath(e.path);
        shots_->pending.push_back(path);
        std::shared_ptr<Shots> shots = shots_;
        int line = e.line;
        Director::get().captureScreen(path, [shots, path, line](bool ok, const std::string&) {
            auto it = std::find(shots->pending.begin(), shots->pending.end(), path);
            if (it != shots->pending.end()) shots->pending.erase(it);
            if (!ok) {
                log("script:%d: cannot write the screenshot %s", line, path.c_str());
                shots->failed = true;
            }
        });
        break;
    }
    }
}

void HeadlessPlatform::finishCaptures() {
    // A screenshot asked for just before the run ended has no next frame; it gets the last one.
    std::vector<std::string> left;
    left.swap(shots_->pending);
    for (const std::string& path : left)
        if (!captureFrame(Director::get().drawList(), path)) shots_->failed = true;
}

bool HeadlessPlatform::captureFrame(const DrawList& list, const std::string& path) {
    int w = kShotWidth, h = kShotHeight;
    if (View* view = Director::get().view()) {
        Size design = view->designSize();
        if (design.width >= 1 && design.height >= 1) {
            w = static_cast<int>(design.width);
            h = static_cast<int>(design.height);
        }
    }
    std::vector<uint8_t> pixels = rasterise(list, w, h);
    if (pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        log("screenshot: the software rasteriser gave no %dx%d image for %s", w, h, path.c_str());
        return false;
    }
    if (!writePng(path, w, h, pixels)) {
        log("screenshot: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
