// The platform in place until a backend installs its own: no window, and no frame loop of its own (the
// code that uses it, a unit test, calls Director::mainLoop). Captures are drawn by the software
// rasteriser, so screenshots work in tests with no backend at all.
#pragma once

#include "engine/core/Platform.h"

namespace eng {

class NullPlatform : public Platform {
public:
    std::shared_ptr<View> createView(const std::string& title) override;
    // Launches the app and returns: 0 when it accepted, 1 when it refused.
    int run(App& app) override;
    bool captureFrame(const DrawList& list, const std::string& path) override;
};

}  // namespace eng
