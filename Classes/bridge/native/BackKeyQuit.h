// What the stand-in host does with the back key on the menu. A desktop game quits, but only on a
// second press within kAgainSeconds, so a stray Escape does not end it: the first press says how.
// A browser page cannot close itself, so the browser's form (web/WebBackKeyQuit.cpp) does nothing.
#pragma once

class BackKeyQuit {
public:
    static constexpr double kAgainSeconds = 2.0;
    static constexpr const char* kPressAgainToast = "Press back again to quit";

    static void press();
    // Tests: forget an earlier press.
    static void forget();
};
