// The headless driver's input script: text of lines "TIME COMMAND ARGS" turned into a time-ordered list
// of primitive events (touch down/move/up/cancel, back key, the window losing or getting the focus, dump,
// screenshot, quit).
//
// Scripts come from tests, benchmarks and fuzzers, so parsing accepts any bytes: it never throws, never
// allocates without bound, and reports the first bad line as "script:LINE: reason". Compound commands
// (tap, drag) are expanded here so the platform only replays events; a drag's moves are spread over its
// duration at a rate given by the frame step, capped so a huge duration cannot blow up memory.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

struct ScriptEvent {
    enum class Kind {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Back,
        FocusLost,
        FocusGained,
        Dump,
        Screenshot,
        Settle,
        Quit
    };
    double time = 0;  // engine seconds since launch
    Kind kind = Kind::Quit;
    int touchId = 0;
    Vec2 point;        // design units, origin bottom-left (touch events)
    std::string path;  // Dump, Screenshot
    int line = 0;      // script line it came from, for messages
};

class HeadlessScript {
public:
    // Seconds between a tap's down and up.
    static constexpr double kTapHold = 0.05;
    // A drag's duration when the line gives none.
    static constexpr double kDragDefault = 0.2;
    // Upper bound on the moves one drag expands to.
    static constexpr int kMaxDragMoves = 240;
    // Upper bound on the events of a whole script; a longer one is refused rather than eating memory.
    static constexpr size_t kMaxEvents = 1000000;

    // Parses `text`; `frameStep` sets how densely drags are sampled (one move per frame). On failure
    // returns false, fills error() and leaves events() empty.
    bool parse(const std::string& text, double frameStep = 1.0 / 60.0);
    // Reads and parses a file; a missing or unreadable file is an error too.
    bool load(const std::string& path, double frameStep = 1.0 / 60.0);

    // A plain decimal number: [+-]digits[.digits][e[+-]digits]. Stricter than strtod on purpose: no
    // hex, no "inf"/"nan", no trailing garbage, nothing beyond the script's largest value.
    static bool parseNumber(const std::string& s, double& out);

    // Every event, sorted by time; events of equal time keep script order.
    const std::vector<ScriptEvent>& events() const { return events_; }
    const std::string& error() const { return error_; }

private:
    bool parseLine(const std::string& line, int number, double frameStep);
    bool fail(int number, const std::string& why);

    std::vector<ScriptEvent> events_;
    std::string error_;
    int nextTouchId_ = 1;  // tap and drag each use a finger of their own; down/move/up use finger 0
};

}  // namespace eng
