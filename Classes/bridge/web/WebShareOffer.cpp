// The browser's form of ShareOffer (bridge/native/ShareOffer.h): the saved screenshot is offered to
// the player as a PNG download named after the best wave. Built only into the browser build.

#include <emscripten/emscripten.h>

#include "bridge/native/ShareOffer.h"
#include "engine/Engine.h"

// clang-format off
EM_JS(int, talvex_offer_download, (const char* path, const char* name), {
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
    var url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = UTF8ToString(name);
    link.rel = 'noopener';
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The download has its own copy by then; the address is only kept long enough to start it.
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    return 1;
});
// clang-format on

void ShareOffer::offer(int bestWave, const std::string& imagePath) {
    const std::string name = "talvex-wave-" + std::to_string(bestWave) + ".png";
    if (talvex_offer_download(imagePath.c_str(), name.c_str()) == 0)
        eng::log("Share: no screenshot at %s", imagePath.c_str());
}
