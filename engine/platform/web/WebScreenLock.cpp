/*
 * Turns a yes-or-no wish from C++ into calls on the browser's wake lock, whose answers come back
 * later through promises. The C++ side drops repeated wishes; the JavaScript side holds the lock
 * object and checks each answer against the wish as it stands by then. The constructor must run
 * first, since it makes the object the request function reads.
 */
#include "engine/platform/web/WebScreenLock.h"

#include <emscripten/emscripten.h>

// A request still on its way when the wish changes back is released as soon as it arrives.
// clang-format off
EM_JS(void, talvex_screen_lock_init, (), {
    Module.talvexWakeLock = {
        supported: !!(navigator.wakeLock && navigator.wakeLock.request), wanted: false, held: false,
        sentinel: null, asking: false, requests: 0, releases: 0, errors: []
    };
});

EM_JS(void, talvex_screen_lock, (int wanted), {
    var L = Module.talvexWakeLock;
    L.wanted = !!wanted;
    if (!L.supported) return;
    if (!L.wanted) {
        if (!L.sentinel) return;
        var held = L.sentinel;
        // Cleared before the release, so the listener below sees a different sentinel and leaves
        // the state alone.
        L.sentinel = null;
        L.held = false;
        L.releases++;
        held.release().catch(function() {});
        return;
    }
    if (L.sentinel || L.asking) return;
    L.asking = true;
    L.requests++;
    navigator.wakeLock.request('screen').then(function(sentinel) {
        L.asking = false;
        if (!L.wanted) {
            sentinel.release().catch(function() {});
            return;
        }
        L.sentinel = sentinel;
        L.held = true;
        sentinel.addEventListener('release', function() {
            if (L.sentinel !== sentinel) return;
            L.sentinel = null;
            L.held = false;
        });
    }, function(e) {
        L.asking = false;
        if (L.errors.length === 0) console.info('the screen may turn off during a wave: ' + e);
        L.errors.push(String(e));
    });
});
// clang-format on

namespace eng {

WebScreenLock::WebScreenLock() { talvex_screen_lock_init(); }

void WebScreenLock::setWanted(bool wanted) {
    // Once the browser has dropped a lock by itself, only false followed by true asks for it
    // again.
    if (wanted == wanted_) return;
    wanted_ = wanted;
    talvex_screen_lock(wanted ? 1 : 0);
}

}  // namespace eng
