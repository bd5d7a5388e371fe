// The input script: what each command expands to, how times order the events, which lines are
// refused with their line number, and that arbitrary bytes never crash or hang the parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/headless/HeadlessScript.h"
#include "support/CaseName.h"

using eng::HeadlessScript;
using eng::ScriptEvent;
using Kind = ScriptEvent::Kind;

namespace {

// A refused script is recorded as a failure with the parser's own message but does not stop the
// caller, because googletest's ASSERT macros cannot be used in a function that returns a value.
// The step sets the spacing of a drag's moves, so a test that counts moves has to know it: a 0.5 s
// drag gives five moves at 0.1.
std::vector<ScriptEvent> parseOk(const std::string& text, double step = 0.1) {
    HeadlessScript s;
    EXPECT_TRUE(s.parse(text, step)) << s.error();
    // Returned by value, so the events outlive the parser, which is destroyed here.
    return s.events();
}

}  // namespace

// One command line becomes two events of the same finger, so a reader of the events needs no
// notion of a tap.
TEST(HeadlessScript, TapIsDownThenUpAtTheSamePointAHoldLater) {
    auto ev = parseOk("1.5 tap 621 1104\n");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, Kind::TouchDown);
    EXPECT_DOUBLE_EQ(ev[0].time, 1.5);
    EXPECT_EQ(ev[1].kind, Kind::TouchUp);
    // The hold is 0.05 s, so 1.5 becomes 1.55. EXPECT_DOUBLE_EQ allows four units in the last
    // place, which leaves room for the rounding of that sum.
    EXPECT_DOUBLE_EQ(ev[1].time, 1.55);
    for (const auto& e : ev) {
        EXPECT_EQ(e.point, eng::Vec2(621, 1104));
        EXPECT_EQ(e.touchId, ev[0].touchId);
        // Both events carry the line of the command they were expanded from, counted from 1.
        EXPECT_EQ(e.line, 1);
    }
}

TEST(HeadlessScript, StepByStepTouchesShareOneFingerAndKeepTheirPoints) {
    auto ev = parseOk("0 down 10 20\n0.5 move 30 40\n1 up 50 60\n");
    ASSERT_EQ(ev.size(), 3u);
    Kind kinds[] = {Kind::TouchDown, Kind::TouchMove, Kind::TouchUp};
    eng::Vec2 points[] = {{10, 20}, {30, 40}, {50, 60}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ev[i].kind, kinds[i]);
        EXPECT_EQ(ev[i].point, points[i]);
        EXPECT_EQ(ev[i].touchId, ev[0].touchId);
        EXPECT_EQ(ev[i].line, static_cast<int>(i) + 1);
    }
}

// The phone takes the step-by-step finger away (a call, the notification shade): its own id, so the
// cancel reaches the touch that down and move began.
TEST(HeadlessScript, CancelEndsTheStepByStepTouchAsCancelled) {
    auto ev = parseOk("0 down 10 20\n0.5 move 30 40\n1 cancel\n");
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[2].kind, Kind::TouchCancel);
    EXPECT_DOUBLE_EQ(ev[2].time, 1.0);
    // The command takes no point and names no finger, so the matching id is what ties the cancel
    // to the down two lines earlier.
    EXPECT_EQ(ev[2].touchId, ev[0].touchId);
    EXPECT_EQ(ev[2].line, 3);
}

TEST(HeadlessScript, DragMovesEvenlyOverItsDurationAndEndsWhereItWasAimed) {
    // Frame step 0.1 over 0.5 s: five moves, the last one on the end point.
    auto ev = parseOk("2 drag 100 200 600 700 0.5", 0.1);
    // One down, five moves and one up.
    ASSERT_EQ(ev.size(), 7u);
    EXPECT_EQ(ev.front().kind, Kind::TouchDown);
    EXPECT_EQ(ev.front().point, eng::Vec2(100, 200));
    EXPECT_DOUBLE_EQ(ev.front().time, 2.0);
    // The down already stands at time 2.0, so move i comes i steps later: move 3 is at 2.3 s and
    // at (400, 500), three fifths of the way.
    for (size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(ev[i].kind, Kind::TouchMove);
        EXPECT_NEAR(ev[i].time, 2.0 + 0.1 * i, 1e-9);
        // Points are compared with a wider tolerance than times because dividing the way into
        // fifths may round.
        EXPECT_NEAR(ev[i].point.x, 100 + 100 * i, 1e-3);
        EXPECT_NEAR(ev[i].point.y, 200 + 100 * i, 1e-3);
    }
    EXPECT_EQ(ev.back().kind, Kind::TouchUp);
    EXPECT_EQ(ev.back().point, eng::Vec2(600, 700));
    // The up falls at 2.0 + 0.5, the same moment as the fifth move, and must still come after it,
    // or the finger would move once it had been lifted.
    EXPECT_DOUBLE_EQ(ev.back().time, 2.5);
}

TEST(HeadlessScript, DragWithoutDurationTakesTheDefault) {
    auto ev = parseOk("0 drag 0 0 10 0", 0.05);
    // The drag starts at 0, so the time of its last event is the duration itself.
    EXPECT_DOUBLE_EQ(ev.back().time, HeadlessScript::kDragDefault);
    // The end time follows the constant but the number of moves is written out, so a new default
    // that needs another number of moves at 0.05 s fails here.
    EXPECT_EQ(ev.size(), 2u + 4u);  // down, four moves of 0.05 s, up
}

TEST(HeadlessScript, HugeDragDurationStaysBounded) {
    // At 60 steps a second this duration would need six thousand million moves, so without a cap
    // one short line could use up all memory.
    auto ev = parseOk("0 drag 0 0 10 10 100000000", 1.0 / 60);
    // The cap applies to the moves alone; the down and the up are added to it.
    EXPECT_EQ(ev.size(), 2u + static_cast<size_t>(HeadlessScript::kMaxDragMoves));
    EXPECT_EQ(ev.back().kind, Kind::TouchUp);
    // The cap thins out the moves and does not shorten the drag: the finger still lifts after the
    // full 1e8 seconds.
    EXPECT_DOUBLE_EQ(ev.back().time, 1e8);
}

TEST(HeadlessScript, FingersOfTapsAndDragsAreDistinctFromEachOtherAndFromDown) {
    auto ev = parseOk("0 tap 1 1\n0 drag 1 1 2 2\n0 down 3 3\n0 tap 4 4\n");
    // The first event belongs to the first tap because all four commands start at 0 and equal
    // times keep script order. The others start at -1, so if neither the drag nor the second tap
    // gave an event, their ids would be equal and the test would fail.
    int tap1 = ev[0].touchId, down = -1, drag = -1, tap2 = -1;
    // The later events of the taps and the drag mix by time, so an event is matched to its command
    // by line and not by its index.
    for (const auto& e : ev) {
        if (e.line == 2) drag = e.touchId;
        if (e.line == 3) down = e.touchId;
        if (e.line == 4) tap2 = e.touchId;
    }
    EXPECT_NE(tap1, drag);
    EXPECT_NE(tap1, tap2);
    EXPECT_NE(drag, tap2);
    EXPECT_NE(down, tap1);
    EXPECT_NE(down, drag);
}

TEST(HeadlessScript, EventsAreOrderedByTimeAndEqualTimesKeepScriptOrder) {
    // Seven lines give eight events, since the tap makes two. The lines are out of order on
    // purpose, and two pairs tie: back and screenshot at 1, the tap's up and the dump at 0.05.
    auto ev = parseOk("3 quit\n1 back\n0 tap 5 5\n0.05 dump a.json\n1 screenshot b.png\n2 focus\n1.5 blur\n");
    std::vector<Kind> kinds;
    for (const auto& e : ev) kinds.push_back(e.kind);
    // The tap's up (line 3, at 0.05) comes before the dump (line 4, at 0.05).
    std::vector<Kind> want = {Kind::TouchDown,  Kind::TouchUp,   Kind::Dump,        Kind::Back,
                              Kind::Screenshot, Kind::FocusLost, Kind::FocusGained, Kind::Quit};
    EXPECT_EQ(kinds, want);
    EXPECT_EQ(ev[2].path, "a.json");
    EXPECT_EQ(ev[4].path, "b.png");
}

TEST(HeadlessScript, CommentsBlankLinesAndOddSpacingAreAccepted) {
    // One script with many oddities: tabs as separators, a carriage return at the end of a
    // comment, a time with a plus sign and an exponent, a comment that touches the command, and a
    // command that is commented out.
    auto ev = parseOk("# a script\n\n   \n\t0.5\tback   # the back key\r\n  +1e0 quit#end\n#0 tap 1 1\n");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, Kind::Back);
    EXPECT_EQ(ev[0].line, 4);
    EXPECT_EQ(ev[1].kind, Kind::Quit);
    EXPECT_DOUBLE_EQ(ev[1].time, 1.0);
    EXPECT_EQ(ev[1].line, 5);
}

TEST(HeadlessScript, EmptyScriptHasNoEvents) {
    // A script without commands is valid and not an error; parseOk checks that parse() returned
    // true before the list is compared.
    EXPECT_TRUE(parseOk("").empty());
    EXPECT_TRUE(parseOk("\n\n# nothing\n").empty());
}

// One refused script and what its message has to say. The message is matched by a fragment, so its
// wording may change around that fragment.
struct BadLine {
    const char* text;
    int line;
    const char* mentions;  // a word the message must contain
};

// Googletest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of BadLine. PrintToString escapes newlines and control bytes, which keeps a failing script
// readable on one line.
void PrintTo(const BadLine& c, std::ostream* os) {
    *os << "line " << c.line << " of " << testing::PrintToString(std::string(c.text));
}

class HeadlessScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(HeadlessScriptBadLine, IsRefusedWithItsLineNumber) {
    const BadLine& c = GetParam();
    HeadlessScript s;
    // No step is passed, so the default one applies; these lines are refused whatever the step.
    EXPECT_FALSE(s.parse(c.text));
    std::string prefix = "script:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(s.error().rfind(prefix, 0), 0u) << s.error();
    EXPECT_NE(s.error().find(c.mentions), std::string::npos) << s.error();
    EXPECT_TRUE(s.events().empty());
}

// Hexadecimal, nan, inf and 1e999 are here because the C library's strtod takes them without
// stopping at a bad character, so the parser must turn them down itself. 1e10 is a well-formed
// number but is still refused as a time. In the last case the message must show the control byte
// as the four characters \x01 and not print it raw.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessScriptBadLine,
    ::testing::Values(BadLine{"jump 1 2", 1, "time"}, BadLine{"0 tap 1 2\nx tap 1 2", 2, "time"},
                      BadLine{"0 tap 1 2\n\n# c\n-1 tap 1 2", 4, "negative"},
                      BadLine{"1", 1, "missing command"}, BadLine{"1 # only a time", 1, "missing command"},
                      BadLine{"1 fly 2 3", 1, "unknown command"}, BadLine{"1 TAP 2 3", 1, "unknown command"},
                      BadLine{"1 tap 2", 1, "tap takes 2"}, BadLine{"1 tap 2 3 4", 1, "tap takes 2"},
                      BadLine{"1 tap 2 y", 1, "bad number"}, BadLine{"1 tap 0x10 3", 1, "bad number"},
                      BadLine{"1 tap nan 3", 1, "bad number"}, BadLine{"1 tap inf 3", 1, "bad number"},
                      BadLine{"1 tap 1e999 3", 1, "bad number"}, BadLine{"1 tap . 3", 1, "bad number"},
                      BadLine{"1 down 5", 1, "down takes 2"}, BadLine{"1 move", 1, "move takes 2"},
                      BadLine{"1 up 1 2 3", 1, "up takes 2"}, BadLine{"1 drag 1 2 3", 1, "drag takes 4 or 5"},
                      BadLine{"1 drag 1 2 3 4 5 6", 1, "drag takes 4 or 5"},
                      BadLine{"1 drag 1 2 3 4 -1", 1, "negative drag"},
                      BadLine{"1 back now", 1, "back takes 0"}, BadLine{"1 quit 0", 1, "quit takes 0"},
                      BadLine{"1 blur 1", 1, "blur takes 0"}, BadLine{"1 focus on", 1, "focus takes 0"},
                      BadLine{"1 cancel 5 5", 1, "cancel takes 0"},
                      BadLine{"1 settle 2", 1, "settle takes 0"}, BadLine{"1 dump", 1, "dump takes 1"},
                      BadLine{"1 dump a b", 1, "dump takes 1"},
                      BadLine{"1 screenshot", 1, "screenshot takes 1"}, BadLine{"1e10 quit", 1, "time"},
                      BadLine{"1.2.3 quit", 1, "time"}, BadLine{"1 ta\x01p 2 3", 1, "\\x01"}),
    CaseName());

TEST(HeadlessScript, FirstBadLineIsTheOneReported) {
    HeadlessScript s;
    EXPECT_FALSE(s.parse("0 tap 1 1\n1 nope\n2 nope either\n"));
    EXPECT_EQ(s.error().rfind("script:2: ", 0), 0u) << s.error();
}

TEST(HeadlessScript, AMissingFileIsAnError) {
    HeadlessScript s;
    // A failed load() reports as a failed parse() does: it returns false and leaves the reason in
    // error().
    EXPECT_FALSE(s.load("/nonexistent/talvex/script.txt"));
    EXPECT_NE(s.error().find("cannot read"), std::string::npos);
}

TEST(HeadlessScript, ReparsingStartsAfresh) {
    // One parser is used for all three scripts, since leftovers can show only on a reused object.
    HeadlessScript s;
    ASSERT_TRUE(s.parse("0 back\n1 back\n"));
    EXPECT_FALSE(s.parse("0 bad"));
    // The two events of the first script must be gone after the failure, so a caller that ignores
    // the result cannot play the old script.
    EXPECT_TRUE(s.events().empty());
    ASSERT_TRUE(s.parse("0 quit"));
    // One event and not three: a new parse replaces the list. The message of the failed parse is
    // cleared too.
    EXPECT_EQ(s.events().size(), 1u);
    EXPECT_TRUE(s.error().empty());
}

// Random bytes and random mutations of a valid script: the parser returns, and either gives events
// in time order or a "script:LINE:" message for a line that exists.
TEST(HeadlessScript, ArbitraryBytesNeverCrashAndAlwaysGiveAVerdict) {
    // The generator's sequence for a given seed is fixed by the C++ standard, so a failing round
    // fails again on the next run.
    std::mt19937 rng(12345);
    const std::string seed =
        "0 tap 10 20\n0.5 drag 1 2 3 4 0.3\n1 down 5 5\n1.1 move 6 6\n1.2 up 7 7\n"
        "2 back\n3 dump d.json\n3 screenshot s.png\n4 quit # end\n";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Even rounds are pure noise and mostly test the refusal of bytes; odd rounds stay close
        // to a valid script, so they get past the first checks and reach the commands' arguments.
        if (round % 2 == 0) {
            // The length runs from 0 to 199, so the empty text can occur as well.
            size_t n = rng() % 200;
            for (size_t i = 0; i < n; ++i) text += static_cast<char>(rng() % 256);
        } else {
            text = seed;
            // The bound is drawn anew on each pass. The first pass is certain and the seventh
            // impossible, so one to six bytes are overwritten, a position possibly twice.
            for (int m = 0; m < 1 + static_cast<int>(rng() % 6); ++m)
                text[rng() % text.size()] = static_cast<char>(rng() % 256);
        }
        HeadlessScript s;
        bool ok = s.parse(text);
        if (ok) {
            // Starting at 1 lets a list of no events or of one pass without a comparison.
            for (size_t i = 1; i < s.events().size(); ++i)
                ASSERT_LE(s.events()[i - 1].time, s.events()[i].time);
        } else {
            ASSERT_EQ(s.error().rfind("script:", 0), 0u) << s.error();
            // The 7 skips "script:", and atoi stops at the colon after the number. It gives 0 if
            // no digits follow, which the check for at least 1 then catches.
            int line = std::atoi(s.error().c_str() + 7);
            // A text has one line more than it has newlines: "a\nb" has one newline and two lines.
            int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            ASSERT_GE(line, 1);
            ASSERT_LE(line, lines);
        }
    }
}
