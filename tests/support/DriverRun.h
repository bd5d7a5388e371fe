// What the tests that play the real game through `talvex --headless` share: points on the screen, the
// script they hand the driver, one scripted run with its dump, and numbers read from the store file
// the run left behind.
#pragma once

#include <cstdint>
#include <string>

#include "support/JsonReader.h"
#include "support/Subprocess.h"

struct sqlite3;

// A place on the screen in design units, origin bottom-left, as script lines and dumps give it.
struct Point {
    double x = 0, y = 0;
};

// `v` with three decimals: finer than a frame, and the same text for the same value in every script.
std::string fmt(double v);

// The centre of board cell `cell` (0 to 24, row by row from the bottom left) where the player sees it.
Point cellCentre(int cell);

// A script for the driver, written in time order: each command stands at the current time `t`, which
// only `wait` (or setting `t`) moves on.
class Script {
public:
    double t = 0;
    std::string text;

    void tap(Point p) { line("tap " + fmt(p.x) + " " + fmt(p.y)); }
    void down(Point p) { line("down " + fmt(p.x) + " " + fmt(p.y)); }
    void up(Point p) { line("up " + fmt(p.x) + " " + fmt(p.y)); }
    void drag(Point a, Point b, double seconds) {
        line("drag " + fmt(a.x) + " " + fmt(a.y) + " " + fmt(b.x) + " " + fmt(b.y) + " " + fmt(seconds));
    }
    void back() { line("back"); }
    // The engine's clock waits here for the network's answers.
    void settle() { line("settle"); }
    void dump(const std::string& file) { line("dump " + file); }
    void wait(double s) { t += s; }

private:
    void line(const std::string& command) { text += fmt(t) + " " + command + "\n"; }
};

// The one script line that taps `p` at `t`, for scripts written as text.
std::string tapLine(double t, Point p);

// One run of the driver: a seeded headless run of `script` for `seconds` on the data folder `data`,
// with its dump written to `dump` when it ends.
struct ScriptedRun {
    std::string data, script, dump, seed;
    double seconds = 0;
    int limitSeconds = 120;  // wall time before the run counts as a hang
};
RunResult runScripted(const ScriptedRun& run, const std::string& cwd);

// `text` read as JSON; a test failure (and a null value) when it is not valid JSON.
Json parseOrFail(const std::string& text);

// A store file left by a run, opened read-only so the test cannot change what the game wrote.
class StoreFile {
public:
    // What `number` gives for a query with no row (or a file that did not open): below anything the
    // game stores, and small enough that a test may add a few up without overflow.
    static constexpr int64_t kMissing = -1000000;

    explicit StoreFile(const std::string& path);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    // The first column of the first row of `sql`, or kMissing.
    int64_t number(const std::string& sql) const;

private:
    sqlite3* db_ = nullptr;
};
