// Keeps the phone's screen on through the Screen Wake Lock API while the backend wants it, and lets
// it go otherwise. The browser drops a lock by itself when the page is hidden, so the backend says
// what it wants again on every change of the page's visibility. Where the API is missing or refuses,
// the screen simply follows the phone's own timeout; the refusal is logged once.
// The page's JavaScript sees the state as Module.talvexWakeLock (supported, wanted, held, requests,
// releases, errors).
#pragma once

namespace eng {

class WebScreenLock {
public:
    // Sets up Module.talvexWakeLock; no lock is asked for yet.
    WebScreenLock();
    // Asks for the lock or releases it; repeating the current wish does nothing.
    void setWanted(bool wanted);
    bool wanted() const { return wanted_; }

private:
    bool wanted_ = false;
};

}  // namespace eng
