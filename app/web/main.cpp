// The browser entry: first the scores service's address from scores.json beside the site, if the
// host put one there; the preloaded assets are at /assets, the writable directory /data is the
// browser's persistent storage, loaded before the launch opens the store and saved after every
// completed write, whose loss the store counts as a failed write; then the game runs on the web backend in
// the page's canvas. The backend hears from here when a wave is on, since it knows nothing of the game.
//
// For the page's own script and for tests it exports one read-only look at the game:
// talvex_state(), the same JSON state dump the headless driver writes (Module.talvexState()).

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "BuildInfo.h"
#include "RunLogKeeper.h"
#include "StateDump.h"
#include "bridge/scores/ScoresAddress.h"
#include "engine/Engine.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebHttpClient.h"
#include "engine/platform/web/WebPage.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/platform/web/WebStorage.h"
#include "model/GameData.h"
#include "scenes/AppDelegate.h"
#include "scenes/RunWatch.h"
#include "store/UserData.h"

namespace {

constexpr const char* kAssetDir = "/assets";
constexpr const char* kDataDir = "/data";
// Beside the site, put there by whoever hosts it: {"address": "https://…"} names the scores service
// in place of the build's, {"address": ""} none. Without the file the build's address stands.
constexpr const char* kScoresConfig = "scores.json";
constexpr unsigned long kConfigMilliseconds = 3000;

// Lives as long as the page: the frame loop calls into it after main has returned.
AppDelegate& app() {
    static AppDelegate* delegate = new AppDelegate;
    return *delegate;
}

void start(bool /*storageLoaded*/) {
    // Without IndexedDB the folder still works for this visit, holding what the local-storage copy
    // brought back if there was one; WebStorage has said so.
    if (!eng::Files::setWritableDir(kDataDir)) {
        eng::WebPage::showFailure("the game's folder could not be made");
        return;
    }
    eng::Files::setOnWritableChanged(&eng::WebStorage::save);
    // A save the browser did not keep fails as a write to the file does: the player is told.
    eng::WebStorage::setOnSaveOutcome([](bool kept) { UserData::getInstance()->keptOutcome(kept); });
    eng::installWebAudio(eng::Files::assetDir());
    // The visit's run is logged in the store from the launch on; the keeper lives as long as the page.
    static const eng::BuildId build = BuildInfo::current(kAssetDir);
    static RunLogKeeper keeper(build);
    // A watch plays in a scratch folder of the in-memory file system, which the storage never saves.
    RunWatch::offer([] { return build; });
    auto platform = std::make_unique<eng::WebPlatform>("#canvas");
    // A wave, and the save right after it: the screen stays on, and the page offers no update then.
    platform->setInPlay([] {
        const GameData* game = GameData::getInstance();
        return game->isWave || game->isWaveClear;
    });
    // At once, or after the last try for a WebGL context.
    platform->setOnFailure([] {
        const std::string why = app().failure();
        if (!why.empty()) eng::log("%s", why.c_str());
        eng::WebPage::showFailure(why.empty() ? "this browser cannot show the game (no WebGL)" : why);
    });
    eng::Platform::install(std::move(platform));
    eng::Platform::get().run(app());
}

void useScoresConfig(const emscripten_fetch_t* fetch) {
    if (fetch->status != 200 || fetch->data == nullptr) return;
    const nlohmann::json config =
        nlohmann::json::parse(fetch->data, fetch->data + fetch->numBytes, nullptr, false);
    auto address = config.is_object() ? config.find("address") : config.end();
    if (address == config.end() || !address->is_string()) {
        eng::log("%s names no address; the build's stands", kScoresConfig);
    } else if (!ScoresAddress::set(address->get<std::string>())) {
        eng::log("%s names no http or https address; the build's stands", kScoresConfig);
    }
}

// Read before the launch, so that the game starts knowing its service; never from the browser's
// cache, so that a changed file counts at the next launch. Offline it fails at once.
void readScoresConfig() {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = kConfigMilliseconds;
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* fetch) {
        useScoresConfig(fetch);
        emscripten_fetch_close(fetch);
        if (ScoresAddress::isSet()) eng::HttpClient::install(std::make_unique<eng::WebHttpClient>());
        eng::WebStorage::load(kDataDir, start);
    };
    static const char* const kNoCache[] = {"Cache-Control", "no-cache", nullptr};
    attr.requestHeaders = kNoCache;
    emscripten_fetch(&attr, kScoresConfig);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* talvex_state() {
    static std::string text;
    text = StateDump::json();
    return text.c_str();
}

int main() {
    eng::Files::setAssetDir(kAssetDir);
    readScoresConfig();
    return 0;
}
