// The application as the platform sees it: launched once, sent to the background and brought back.
// The game derives its application delegate from this; the backend calls it.
#pragma once

#include <string>

namespace eng {

class App {
public:
    App();
    virtual ~App();
    static App* instance();

    // Before the view exists: the backend asks for the context attributes to request.
    virtual void initGLContextAttributes() {}
    // Before launch, once the asset folder is set: whether every file the app needs is there and
    // readable; false with the reason in `why`. A backend that can fetch the files again asks twice.
    virtual bool assetsComplete(std::string& /*why*/) { return true; }
    // After the backend is ready: build the first scene. False stops the program.
    virtual bool launch() = 0;
    // Why the app stopped itself (a launch refused, or a frame loop it ended on a fault it cannot
    // play on), for the entry point to report; empty while it has not. Nothing in the app exits the
    // process: the entry point prints this and exits, or the host closes its activity.
    virtual std::string failure() const { return {}; }
    virtual void enterBackground() {}
    virtual void enterForeground() {}
};

}  // namespace eng
