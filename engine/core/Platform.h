// What a backend (headless, desktop, web, Android) provides to the engine: the view, the frame loop
// that calls Director::mainLoop, and the capture of a drawn frame. One is installed per process.
#pragma once

#include <memory>
#include <string>

namespace eng {

class App;
class View;
class DrawList;

class Platform {
public:
    virtual ~Platform() = default;
    static Platform& get();  // the installed backend; headless until another is installed
    static void install(std::unique_ptr<Platform> p);

    virtual std::shared_ptr<View> createView(const std::string& title) = 0;
    // Launches the app and runs frames until the director ends or the backend stops; the exit status.
    virtual int run(App& app) = 0;
    // Writes the frame that was just drawn from `list` to a PNG at `path`.
    virtual bool captureFrame(const DrawList& list, const std::string& path) = 0;
};

}  // namespace eng
