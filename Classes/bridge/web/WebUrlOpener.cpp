// The browser's form of UrlOpener (bridge/native/UrlOpener.h): a web address opens in a new tab with
// no access back to the game's page (noopener). The page is the user's own browser, so opening is
// always on; TALVEX_NO_OPEN has no meaning here. Built only into the browser build.
//
// Firefox and Safari give a new tab only to a page inside the player's own input event: open() runs
// in the touch's or the click's own handler (a button acts on the release the input hands it at
// once), never from a timer or a later frame.

#include <emscripten/emscripten.h>

#include "bridge/ReplayWatch.h"
#include "bridge/native/UrlOpener.h"
#include "engine/Engine.h"

// clang-format off
EM_JS(void, talvex_open_tab, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
});
// clang-format on

// A watched replay's taps on a link open nothing: the player did not tap it.
bool UrlOpener::canOpen() { return !ReplayWatch::isReplaying(); }

void UrlOpener::setEnabled(bool) {}

bool UrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        eng::log("Open link: not a web address: %s", url.c_str());
        return false;
    }
    if (!canOpen()) return false;
    return spawnOpener(url) == 0;
}

// No process: the tab is the browser's. 0 stands for "opened"; window.open with noopener gives no
// handle to check, so a blocked pop-up cannot be told apart.
int UrlOpener::spawnOpener(const std::string& url) {
    talvex_open_tab(url.c_str());
    return 0;
}

void UrlOpener::reapOpeners() {}
