/*
 * Runs an app with no window: it launches the app, gives the director a view if it has none, and
 * turns draw lists into PNG files in software.
 */
#include "engine/core/NullPlatform.h"

#include "engine/base/Log.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/render/DrawList.h"
#include "engine/render/Images.h"

namespace eng {

std::shared_ptr<View> NullPlatform::createView(const std::string& title) {
    return std::make_shared<View>(title);
}

int NullPlatform::run(App& app) {
    app.initGLContextAttributes();
    if (!app.launch()) return 1;
    // A view set by the end of launch is kept.
    if (!Director::get().view()) Director::get().setView(createView("talvex"));
    return 0;
}

bool NullPlatform::captureFrame(const DrawList& list, const std::string& path) {
    const Size design = Director::get().visibleSize();
    const int w = static_cast<int>(design.width), h = static_cast<int>(design.height);
    // The casts drop fractions, so a width of 0.5 becomes 0 and is refused here.
    if (w < 1 || h < 1) {
        log("screenshot: no design size is set, so there is no frame to write to %s", path.c_str());
        return false;
    }
    return writePng(path, w, h, rasterise(list, w, h, design));
}

}  // namespace eng
