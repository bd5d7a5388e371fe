// What the backend tells the page shell around the canvas, as DOM events on the document, so the
// shell's loading indicator and messages stay the page's business: "talvex:ready" once the first
// scene runs, "talvex:ended" when the game has quit, "talvex:failed" (its detail the reason) when it
// cannot start; "talvex:playing" and "talvex:idle" as the player gets into the middle of something
// and out of it again (the page holds back what would interrupt).
#pragma once

#include <string>

namespace eng {

class WebPage {
public:
    static void showGame();
    static void showEnded();
    static void showFailure(const std::string& reason);
    static void showPlaying(bool playing);
};

}  // namespace eng
