#include "engine/platform/headless/HeadlessPlatform.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/render/DrawList.h"
#include "engine/render/Images.h"

namespace eng {

void HeadlessPlatform::setOptions(HeadlessOptions options) {
    opt_ = std::move(options);
    script_ = ScriptPlayer(opt_.script, opt_.dump);
}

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
    director.setDrawOnDemand(opt_.drawOnDemand);
    double step = opt_.frameStep > 0 ? opt_.frameStep : 1.0 / 60.0;
    float frameStep = static_cast<float>(step);
    // The same clamp the director applies, so this clock and Director::time() agree. Keeping our own
    // means the end of the run never depends on the director's clock moving (a paused scene).
    double advance = std::min(static_cast<double>(frameStep), static_cast<double>(Director::kMaxFrameStep));
    if (opt_.frames) {
        while (!director.isEnding() && opt_.frames(frameStep)) {
            director.mainLoop(frameStep);
            ++frames_;
        }
        return;
    }
    while (!director.isEnding()) {
        if (opt_.seconds >= 0 && ScriptPlayer::reached(clock_, opt_.seconds, advance)) break;
        if (!script_.replayDue(clock_, advance)) break;
        director.mainLoop(frameStep);
        clock_ += advance;
        ++frames_;
    }
    // A screenshot asked for just before the run ended has no next frame; it gets the last one.
    script_.finishPending(
        [this](const std::string& path) { return captureFrame(Director::get().drawList(), path); });
}

bool HeadlessPlatform::captureFrame(const DrawList& list, const std::string& path) {
    // One pixel per design unit, of the design size the game set.
    const Size design = Director::get().visibleSize();
    const int w = static_cast<int>(design.width), h = static_cast<int>(design.height);
    if (w < 1 || h < 1) {
        log("screenshot: no design size is set, so there is no frame to write to %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> pixels = rasterise(list, w, h, design);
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
