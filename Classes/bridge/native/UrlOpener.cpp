#include "bridge/native/UrlOpener.h"

#include <cstdlib>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#define TALVEX_HAS_SPAWN 1
#endif

namespace {

constexpr const char* kOpener = "xdg-open";

}  // namespace

bool UrlOpener::canOpen() {
    if (std::getenv("TALVEX_NO_OPEN") != nullptr) return false;
    return dynamic_cast<eng::HeadlessPlatform*>(&eng::Platform::get()) == nullptr;
}

bool UrlOpener::isWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

bool UrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        eng::log("Open link: not a web address: %s", url.c_str());
        return false;
    }
    if (!canOpen()) {
        eng::log("Open link (not started): %s", url.c_str());
        return false;
    }
#ifdef TALVEX_HAS_SPAWN
    std::vector<char> prog(kOpener, kOpener + std::char_traits<char>::length(kOpener) + 1);
    std::vector<char> arg(url.begin(), url.end());
    arg.push_back('\0');
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, kOpener, nullptr, nullptr, argv, environ) != 0) {
        eng::log("Open link: could not start %s", kOpener);
        return false;
    }
    // The opener hands the address to the browser and exits; reap it so no zombie stays behind.
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
#else
    eng::log("Open link: %s", url.c_str());
    return false;
#endif
}
