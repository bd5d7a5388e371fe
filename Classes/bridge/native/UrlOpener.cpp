/*
 * Hands a web address to xdg-open in a child process and goes on without waiting for it. open()
 * checks the address, then whether starting is switched on, then collects the children that have
 * ended, and only then spawns; the new process id joins a list that the next open() goes through.
 * Without spawn support the same path ends in a log line and false.
 */
#include "bridge/native/UrlOpener.h"

#include <cstdlib>
#include <vector>

#include "bridge/ReplayWatch.h"
#include "engine/Engine.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#define TALVEX_HAS_SPAWN 1
#endif

namespace {

constexpr const char* kOpener = "xdg-open";

bool enabled = false;

std::vector<int>& spawned() {
    static std::vector<int> pids;
    return pids;
}

}  // namespace

// A watched replay's taps on a link open nothing: the player did not tap it.
bool UrlOpener::canOpen() {
    // The variable counts as soon as it exists, even with an empty value.
    return enabled && !ReplayWatch::isReplaying() && std::getenv("TALVEX_NO_OPEN") == nullptr;
}

void UrlOpener::setEnabled(bool on) { enabled = on; }

bool UrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        eng::log("Open link: not a web address: %s", url.c_str());
        return false;
    }
    if (!canOpen()) {
        eng::log("Open link (not started): %s", url.c_str());
        return false;
    }
    reapOpeners();
    int pid = spawnOpener(url);
    if (pid < 0) return false;
    spawned().push_back(pid);
    return true;
}

void UrlOpener::reapOpeners() {
#ifdef TALVEX_HAS_SPAWN
    std::vector<int>& pids = spawned();
    std::vector<int> running;
    for (int pid : pids) {
        int status = 0;
        // 0 means the child still runs. An ended child gives its id and one that cannot be waited
        // for gives -1; both leave the list.
        if (waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
    }
    pids.swap(running);
#endif
}

int UrlOpener::spawnOpener(const std::string& url) {
#ifdef TALVEX_HAS_SPAWN
    // argv wants writable strings, so both are copied; the + 1 takes the terminating zero along.
    std::vector<char> prog(kOpener, kOpener + std::char_traits<char>::length(kOpener) + 1);
    std::vector<char> arg(url.begin(), url.end());
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, kOpener, nullptr, nullptr, argv, environ) != 0) {
        eng::log("Open link: could not start %s", kOpener);
        return -1;
    }
    return static_cast<int>(pid);
#else
    eng::log("Open link: %s", url.c_str());
    return -1;
#endif
}
