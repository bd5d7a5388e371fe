/*
 * Each notice becomes a CustomEvent dispatched on the document. Dispatch is synchronous, so the
 * page's listeners have run by the time a call returns, and one registered later misses the event.
 */
#include "engine/platform/web/WebPage.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, talvex_page_event, (const char* name, const char* detail), {
    document.dispatchEvent(new CustomEvent(UTF8ToString(name), {detail: UTF8ToString(detail)}));
});
// clang-format on

namespace eng {

void WebPage::showGame() { talvex_page_event("talvex:ready", ""); }

void WebPage::showEnded() { talvex_page_event("talvex:ended", ""); }

void WebPage::showFailure(const std::string& reason) { talvex_page_event("talvex:failed", reason.c_str()); }

void WebPage::showPlaying(bool playing) { talvex_page_event(playing ? "talvex:playing" : "talvex:idle", ""); }

}  // namespace eng
