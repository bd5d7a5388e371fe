/*
 * Holds one process-wide state that decides whether a watch may open and whether the bridge must
 * stay quiet; watchRunLog rechecks canWatch() before calling the opener, so an empty opener is
 * never invoked.
 */
#include "bridge/ReplayWatch.h"

#include <utility>

namespace {

struct Door {
    ReplayWatch::Opener opener;
    bool offered = true;
    bool replaying = false;
    bool silent = false;
};

Door& door() {
    static Door d;
    return d;
}

}  // namespace

void ReplayWatch::install(Opener opener) { door().opener = std::move(opener); }

bool ReplayWatch::canWatch() {
    const Door& d = door();
    return d.opener && d.offered && !d.replaying;
}

bool ReplayWatch::watchRunLog(const std::string& logBytes, const std::string& title) {
    if (!canWatch()) return false;
    door().opener(logBytes, title);
    return true;
}

void ReplayWatch::setOffered(bool offered) { door().offered = offered; }

void ReplayWatch::setReplaying(bool replaying, bool playerMuted) {
    door().replaying = replaying;
    // Silence needs both flags, so ending a replay clears it whatever playerMuted says.
    door().silent = replaying && playerMuted;
}

bool ReplayWatch::isReplaying() { return door().replaying; }

bool ReplayWatch::isSilent() { return door().silent; }
