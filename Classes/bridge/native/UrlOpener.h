// Opens a web address in the user's browser on desktop: starts the system opener (xdg-open) with
// the address as its one argument, never through a shell, so no character of an address can become a
// command. Only a windowed run switches it on (setEnabled); headless runs and tests never start
// anything, and TALVEX_NO_OPEN switches it off everywhere.
#pragma once

#include <string>

class UrlOpener {
public:
    // True when an opener would be started (switched on, TALVEX_NO_OPEN unset).
    static bool canOpen();
    // The desktop entry point switches it on when it opens a window.
    static void setEnabled(bool enabled);
    // Starts the opener for `url` and returns at once; false when nothing was started.
    static bool open(const std::string& url);
    // Only http and https addresses go to the opener; anything else (a file path, an option) is not
    // a web page.
    static bool isWebAddress(const std::string& url) {
        return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    }
    // Starts the opener found on PATH with `url` as its only argument, without waiting for it (an
    // opener may keep running as long as the browser does); its process id, or -1. No checks of its
    // own.
    static int spawnOpener(const std::string& url);

private:
    // Collects the openers that have ended since, so none stays behind as a zombie.
    static void reapOpeners();
};
