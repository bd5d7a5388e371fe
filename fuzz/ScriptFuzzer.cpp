// libFuzzer target: the headless driver's script parser on any bytes. It must never crash, hang or
// grow without bound, and what it returns must hold together: on success every event is finite, not
// before time 0, in time order and within the event limit; on failure no event and a "script:" reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/headless/HeadlessScript.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first byte also picks the frame step, which sets how densely drags are sampled.
    const double frameStep = size > 0 ? 1.0 / (1 + data[0] % 240) : 1.0 / 60.0;
    eng::HeadlessScript script;
    if (script.parse(text, frameStep)) {
        const auto& events = script.events();
        require(events.size() <= eng::HeadlessScript::kMaxEvents + eng::HeadlessScript::kMaxDragMoves + 2);
        double last = 0;
        for (const eng::ScriptEvent& e : events) {
            require(std::isfinite(e.time) && e.time >= 0 && e.time >= last);
            require(std::isfinite(e.point.x) && std::isfinite(e.point.y));
            last = e.time;
        }
    } else {
        require(script.events().empty());
        require(script.error().rfind("script", 0) == 0);
    }
    return 0;
}
