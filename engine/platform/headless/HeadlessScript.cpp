/*
 * Turns script text into a time-sorted list of touch, key, focus and file events. load() reads a
 * file and hands its text to parse(), which cuts it into lines; parseLine() splits each line into
 * tokens, checks them and appends events. The first bad line ends the parse through fail(), and
 * parse() then empties the list, so a caller gets either the whole script or an error. The sort
 * comes last, because taps and drags append events later than their own line's time.
 */
#include "engine/platform/headless/HeadlessScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {

namespace {

// Times, durations and coordinates beyond this are surely mistakes, and keeping them bounded keeps
// every sum finite.
constexpr double kMaxValue = 1e9;

// Plain comparisons work for any byte, where the <cctype> functions are undefined for a negative
// char. '\r' counts as space, so files with CRLF line ends parse too; '\n' is absent because
// parse() has already split on it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

}  // namespace

// Walks the grammar by hand and converts only once the whole string has matched. Since `digits`
// counts both sides of the point, "5." and ".5" pass while "." and "+" do not. `out` is written
// even when the final range check refuses the value, so use it only after a true result.
bool HeadlessScript::parseNumber(const std::string& s, double& out) {
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    // Anything left over, an embedded zero byte included, makes the token no number.
    if (i != n) return false;
    out = std::strtod(s.c_str(), nullptr);
    // The grammar admits "1e400", which strtod turns into infinity, so the size is checked after
    // the conversion.
    return std::isfinite(out) && std::fabs(out) <= kMaxValue;
}

namespace {

// A token shown in a message: printable ASCII as is, other bytes escaped, long ones cut. Not named
// `quoted`: for a std::string argument libc++ (emscripten's) finds std::quoted as well.
std::string inQuotes(const std::string& s) {
    static const char* hex = "0123456789abcdef";
    std::string out = "'";
    for (size_t i = 0; i < s.size() && i < 40; ++i) {
        // Without the unsigned cast a byte such as 0xe9 could be negative, and `c >> 4` would
        // index before the start of `hex`.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f && c != '\'' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (s.size() > 40) out += "...";
    return out + "'";
}

// How many arguments each command takes: minimum and maximum.
struct Arity {
    const char* name;
    size_t min, max;
};
// parseLine() looks commands up here first and treats whatever reaches its last branch as a drag,
// so a name added here also needs its own branch there. No maximum may exceed the five slots of
// `v` for a command with numbers.
constexpr Arity kCommands[] = {
    {"tap", 2, 2},   {"down", 2, 2},   {"move", 2, 2},       {"up", 2, 2},   {"drag", 4, 5},
    {"back", 0, 0},  {"dump", 1, 1},   {"screenshot", 1, 1}, {"quit", 0, 0}, {"blur", 0, 0},
    {"focus", 0, 0}, {"cancel", 0, 0}, {"settle", 0, 0},
};

}  // namespace

// Returns false so that a caller can record the reason and leave in one statement.
bool HeadlessScript::fail(int number, const std::string& why) {
    error_ = "script:" + std::to_string(number) + ": " + why;
    return false;
}

bool HeadlessScript::load(const std::string& path, double frameStep) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        events_.clear();
        error_ = "script: cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        events_.clear();
        error_ = "script: cannot read " + path;
        return false;
    }
    return parse(text.str(), frameStep);
}

bool HeadlessScript::parse(const std::string& text, double frameStep) {
    events_.clear();
    error_.clear();
    nextTouchId_ = 1;
    // Written as !(x > 0) so that NaN also falls back to the default; the drag expansion divides
    // by this step.
    if (!(frameStep > 0) || !std::isfinite(frameStep)) frameStep = 1.0 / 60.0;
    int number = 0;
    size_t pos = 0;
    // With <=, an empty text still counts as one blank line, and the loop ends because pos
    // finishes at size + 1.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        ++number;
        if (!parseLine(text.substr(pos, end - pos), number, frameStep)) {
            events_.clear();
            return false;
        }
        pos = end + 1;
    }
    // Stability matters: a drag's last move and its up share one time and must stay in that order.
    // A tap at 1 and a "down" at 1.02 come out as 1, 1.02, 1.05, the tap's up last.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return true;
}

bool HeadlessScript::parseLine(const std::string& raw, int number, double frameStep) {
    // Without a '#', find() gives npos and the whole line is kept. The cut comes before the
    // tokens, so a file name can hold neither '#' nor spaces.
    std::string line = raw.substr(0, raw.find('#'));
    std::vector<std::string> tok = tokens(line);
    if (tok.empty()) return true;

    double time = 0;
    if (!parseNumber(tok[0], time)) return fail(number, "bad time " + inQuotes(tok[0]));
    if (time < 0) return fail(number, "negative time " + inQuotes(tok[0]));
    if (tok.size() < 2) return fail(number, "missing command after the time");

    const std::string& cmd = tok[1];
    const Arity* arity = nullptr;
    for (const Arity& a : kCommands)
        if (cmd == a.name) arity = &a;
    if (!arity) return fail(number, "unknown command " + inQuotes(cmd));
    size_t argc = tok.size() - 2;
    if (argc < arity->min || argc > arity->max) {
        std::string want = std::to_string(arity->min);
        if (arity->max != arity->min) want += " or " + std::to_string(arity->max);
        return fail(number, cmd + " takes " + want + " argument" + (arity->max == 1 ? "" : "s") + ", got " +
                                std::to_string(argc));
    }

    // Files are taken as given; only the commands that take numbers read them.
    ScriptEvent ev;
    ev.time = time;
    // Kept in every event made from this line, so that a failure during the replay can still name
    // it.
    ev.line = number;
    if (cmd == "dump" || cmd == "screenshot") {
        ev.kind = cmd == "dump" ? ScriptEvent::Kind::Dump : ScriptEvent::Kind::Screenshot;
        ev.path = tok[2];
        events_.push_back(ev);
        return true;
    }
    if (cmd == "back" || cmd == "quit" || cmd == "blur" || cmd == "focus" || cmd == "settle") {
        ev.kind = cmd == "back"     ? ScriptEvent::Kind::Back
                  : cmd == "quit"   ? ScriptEvent::Kind::Quit
                  : cmd == "blur"   ? ScriptEvent::Kind::FocusLost
                  : cmd == "settle" ? ScriptEvent::Kind::Settle
                                    : ScriptEvent::Kind::FocusGained;
        events_.push_back(ev);
        return true;
    }
    if (cmd == "cancel") {
        // The system takes away the touch of down/move/up, as a phone does for a call or the shade.
        ev.kind = ScriptEvent::Kind::TouchCancel;
        ev.touchId = 0;
        events_.push_back(ev);
        return true;
    }

    // The fifth slot holds the default duration, which stays when a drag gives only four numbers.
    double v[5] = {0, 0, 0, 0, kDragDefault};
    for (size_t i = 0; i < argc; ++i)
        if (!parseNumber(tok[2 + i], v[i])) return fail(number, "bad number " + inQuotes(tok[2 + i]));

    auto touch = [&](ScriptEvent::Kind kind, double t, int id, double x, double y) {
        ScriptEvent e = ev;
        e.kind = kind;
        e.time = t;
        e.touchId = id;
        e.point = {static_cast<float>(x), static_cast<float>(y)};
        events_.push_back(e);
    };
    if (cmd == "tap") {
        int id = nextTouchId_++;
        touch(ScriptEvent::Kind::TouchDown, time, id, v[0], v[1]);
        touch(ScriptEvent::Kind::TouchUp, time + kTapHold, id, v[0], v[1]);
    } else if (cmd == "down") {
        touch(ScriptEvent::Kind::TouchDown, time, 0, v[0], v[1]);
    } else if (cmd == "move") {
        touch(ScriptEvent::Kind::TouchMove, time, 0, v[0], v[1]);
    } else if (cmd == "up") {
        touch(ScriptEvent::Kind::TouchUp, time, 0, v[0], v[1]);
    } else {  // drag
        double duration = v[4];
        // The default is positive, so a negative duration was typed and tok[6] exists.
        if (duration < 0) return fail(number, "negative drag duration " + inQuotes(tok[6]));
        int id = nextTouchId_++;
        double steps = std::ceil(duration / frameStep);
        // The clamp runs on the double, before the cast, because converting a value too large for
        // int is undefined. At a step of 1/60, 0.03 s is 1.8 steps and gives 2 moves, 10 s is 600
        // and gives 240, and 0 s still gives one.
        int moves = static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kMaxDragMoves)));
        touch(ScriptEvent::Kind::TouchDown, time, id, v[0], v[1]);
        for (int i = 1; i <= moves; ++i) {
            // Runs up to exactly 1, so the last move falls at the drag's end time; two moves over
            // 0.03 s come at 0.015 and 0.03.
            double f = static_cast<double>(i) / moves;
            touch(ScriptEvent::Kind::TouchMove, time + duration * f, id, v[0] + (v[2] - v[0]) * f,
                  v[1] + (v[3] - v[1]) * f);
        }
        touch(ScriptEvent::Kind::TouchUp, time + duration, id, v[2], v[3]);
    }
    // Checked after the line has been added: one line makes at most 242 events (down, 240 moves,
    // up), so the list overshoots by no more than that.
    if (events_.size() > kMaxEvents) return fail(number, "script too long (over a million events)");
    // Finger ids only need to be distinct among fingers down at once; wrap rather than overflow.
    if (nextTouchId_ > 1000000) nextTouchId_ = 1;
    return true;
}

}  // namespace eng
