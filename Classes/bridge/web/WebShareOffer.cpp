// The browser's form of ShareOffer (bridge/native/ShareOffer.h): where the browser can share files
// (phones), the saved screenshot goes to the system's share sheet through the Web Share API; elsewhere
// it is offered as a PNG download named after the best wave. Built only into the browser build.

#include <emscripten/emscripten.h>

#include "bridge/ReplayWatch.h"
#include "bridge/native/ShareOffer.h"
#include "engine/Engine.h"

// clang-format off
EM_JS(int, talvex_offer_share, (const char* path, const char* name, const char* text), {
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
    var fileName = UTF8ToString(name);
    var blob = new Blob([bytes], {type: 'image/png'});
    var download = function() {
        var url = URL.createObjectURL(blob);
        var link = document.createElement('a');
        link.href = url;
        link.download = fileName;
        link.rel = 'noopener';
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The download has its own copy by then; the address is only kept long enough to start it.
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    };
    var file = null;
    try { file = new File([blob], fileName, {type: 'image/png'}); } catch (e) {}
    var data = file ? {files: [file], title: 'Talvex', text: UTF8ToString(text)} : null;
    var canShare = false;
    try { canShare = !!(data && navigator.share && navigator.canShare && navigator.canShare(data)); } catch (e) {}
    if (!canShare) { download(); return 1; }
    navigator.share(data).catch(function(e) {
        // The player closing the sheet is an answer; a browser that refuses to show it gets the download.
        if (!e || e.name !== 'AbortError') download();
    });
    return 2;
});
// clang-format on

void ShareOffer::setToPictures(bool) {}

void ShareOffer::offer(int bestWave, const std::string& imagePath) {
    // The player did not ask a watched replay's share for.
    if (ReplayWatch::isReplaying()) return;
    const std::string name = "talvex-wave-" + std::to_string(bestWave) + ".png";
    const std::string text = "I reached wave " + std::to_string(bestWave) + " in Talvex";
    if (talvex_offer_share(imagePath.c_str(), name.c_str(), text.c_str()) == 0)
        eng::log("Share: no screenshot at %s", imagePath.c_str());
}
