/*
 * Picks where a run plays: in a window when the desktop backend is built in, --headless is off and
 * a display variable is set, and on the headless platform otherwise. The same test, wantsWindow,
 * guards the request to a running game, so a launch that would have had no window sends none.
 * choose moves the caller's headless options into whichever platform it builds.
 */
#include "Backend.h"

#include <cstdio>
#include <cstdlib>

#include "DataFolder.h"

#ifdef TALVEX_HAS_DESKTOP
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/platform/desktop/WindowRaiseRequest.h"
#endif

namespace {

// A variable set to an empty string counts as unset. Only the environment is read; no connection
// to a display is tried.
bool displayAvailable() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

}  // namespace

bool Backend::wantsWindow(const DriverOptions& opt) { return !opt.headless && displayAvailable(); }

bool Backend::askRunningWindowForward(const DriverOptions& opt, const std::string& dataDir) {
#ifdef TALVEX_HAS_DESKTOP
    if (wantsWindow(opt)) return eng::WindowRaiseRequest(dataDir).send();
#else
    (void)opt;
    (void)dataDir;
#endif
    return false;
}

Backend Backend::choose(const DriverOptions& opt, [[maybe_unused]] const std::string& dataDir,
                        eng::HeadlessOptions headless, const std::string& noWindow) {
    Backend b;
#ifdef TALVEX_HAS_DESKTOP
    if (wantsWindow(opt)) {
        eng::DesktopPlatform::Options d;
        d.windowWidth = opt.windowWidth;
        d.windowHeight = opt.windowHeight;
        d.sizeGiven = opt.windowGiven;
        d.appId = "org.talvex.Talvex";
        d.raiseFolder = dataDir;
        // Only a player's own window is remembered: scripted and timed runs (tests, benchmarks) leave
        // the player's placement alone.
        if (opt.script.empty() && !opt.seconds && !DataFolder::configPath().empty())
            d.placementFile = DataFolder::configPath() + "/window.conf";
        // Without --dt the step passed on is 0, not the default that dt holds.
        d.frameStep = opt.dtGiven ? opt.dt : 0;
        d.seconds = headless.seconds;
        // These moves take parts out of `headless`, so this branch has to return before the code
        // below hands it to the headless platform.
        d.script = std::move(headless.script);
        d.dump = std::move(headless.dump);
        b.platform = std::make_unique<eng::DesktopPlatform>(std::move(d));
        b.windowed = true;
        return b;
    }
#endif
    // Without a window the "play" run is headless too; it must end on its own.
    b.standIn = !opt.headless;
    if (b.standIn) {
        // The caller's reason wins. Otherwise, a display being present means that the desktop
        // branch above was compiled out, because wantsWindow would have held.
        if (!noWindow.empty()) {
            b.standInReason = noWindow;
        } else if (displayAvailable()) {
            b.standInReason =
                "this build has no window (SDL2 and GL ES 2 were missing when it was configured)";
        } else {
            b.standInReason = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        }
        std::fprintf(stderr, "talvex: %s; running headless for a few seconds\n", b.standInReason.c_str());
        if (!opt.seconds) headless.seconds = kStandInSeconds;
    }
    auto platform = std::make_unique<eng::HeadlessPlatform>(std::move(headless));
    // The plain pointer is taken before the move. Ownership changes hands but the object stays
    // put, so it lasts as long as b.platform keeps it.
    b.headless = platform.get();
    b.platform = std::move(platform);
    return b;
}
