/*
 * Turns the command line into the fields of DriverOptions, or into one message that says what is
 * wrong with it. parse first walks the arguments, checking each value by itself, and then checks
 * the combinations, so the order in which options are given does not matter to those rules. The
 * small readers above it write their result only on success. Nothing is carried out here: --help
 * and --version just set a flag, and the caller acts on it.
 */
#include "DriverOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "bridge/scores/ScoresAddress.h"
#include "engine/core/Director.h"
#include "engine/platform/headless/HeadlessScript.h"

namespace {

// Accepts whatever strtod reads as one finite number filling the whole string, so 1e3 gives 1000
// while 5s is refused for its leftover letter.
bool readReal(const std::string& s, double& out) {
    if (s.empty() || s[0] == ' ') return false;
    char* end = nullptr;
    // strtod reports a range error only through errno and does not clear it on success, so an old
    // value has to be wiped first. 1e999 then fails on errno, and the words inf and nan fail on
    // isfinite.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The service's seeds and the offline ones take all 64 bits.
constexpr uint64_t kMaxRunSeed = UINT64_MAX;

// The last second of the year 9999: what a calendar date of four digits can show.
constexpr uint64_t kLatestClock = 253402300799ull;

// Reads plain decimal digits up to and including `most`. A sign, a space or a point is refused,
// and leading zeros are allowed, so 007 gives 7.
bool readWhole(const std::string& s, uint64_t most, uint64_t& out) {
    if (s.empty()) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests v * 10 + digit <= most without computing it, since the sum could wrap around when
        // `most` is UINT64_MAX. With most = 4294967295 and v = 429496729, a digit 5 allows v up to
        // 429496729 and passes; a digit 6 allows only 429496728 and is refused. The first half
        // keeps most - digit from going below zero.
        if (digit > most || v > (most - digit) / 10) return false;
        v = v * 10 + digit;
    }
    out = v;
    return true;
}

bool readSeed(const std::string& s, uint32_t& out) {
    uint64_t v = 0;
    if (!readWhole(s, 0xffffffffull, v)) return false;
    // The limit passed above is the largest uint32_t, so the cast loses nothing.
    out = static_cast<uint32_t>(v);
    return true;
}

// Reads a size such as 414x736 into w = 414 and h = 736. Both stay as they were when it returns
// false.
bool readWindowSize(const std::string& v, int& w, int& h) {
    size_t x = v.find('x');
    // Refuses a missing side, as in x736 or 414x. The length limit also protects the stoi calls
    // below: of 11 characters one is the x and one belongs to the other side, leaving at most 9
    // digits, and 999999999 fits an int.
    if (x == std::string::npos || x == 0 || x + 1 >= v.size() || v.size() > 11) return false;
    // Anything but a digit is refused outside the first x, so a second x or a minus sign fails
    // here and stoi sees digits only.
    for (size_t i = 0; i < v.size(); ++i)
        if (i != x && (v[i] < '0' || v[i] > '9')) return false;
    int ww = std::stoi(v.substr(0, x)), hh = std::stoi(v.substr(x + 1));
    if (ww < 64 || hh < 64 || ww > 8192 || hh > 8192) return false;
    w = ww;
    h = hh;
    return true;
}

}  // namespace

// When this returns false, fields set by earlier arguments keep their new values, so the object is
// not to be used. An option with one value that is given twice keeps the last: --seed 1 --seed 2
// leaves 2.
bool DriverOptions::parse(const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign, so --dump=a=b has the value a=b. An argument without
        // the two dashes is left whole and ends as an unknown option.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--headless" || name == "--help" || name == "-h" || name == "--version") {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            (name == "--headless" ? headless : name == "--version" ? version : help) = true;
            continue;
        }
        // Every name here needs a branch in the chain below. The last branch is a plain else for
        // --seconds, so a name added only to this list would have its value read as a number of
        // seconds.
        static const char* const valued[] = {"--data",
                                             "--assets",
                                             "--seed",
                                             "--dt",
                                             "--seconds",
                                             "--script",
                                             "--dump",
                                             "--screenshot",
                                             "--window",
                                             "--clock",
                                             "--record",
                                             "--replay",
                                             "--verify",
                                             "--scores",
                                             "--export-identity",
                                             "--import-identity",
                                             "--player-name",
                                             "--export-log",
                                             "--run-seed"};
        bool known = false;
        for (const char* v : valued) known = known || name == v;
        // Comes before the value is fetched, so a mistyped option at the end of the line is called
        // unknown rather than told it needs a value.
        if (!known) {
            error = "unknown option " + name;
            return false;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, which lets the lone dash of
            // --import-identity through and sends the -1 of --seed -1 to the range message.
            // Advancing i keeps the loop from reading it as an option.
            value = args[++i];
        } else {
            error = name + " needs a value";
            return false;
        }
        // Catches both an inline form with nothing after the equals sign and an empty argument, so
        // the branches below can count on some text.
        if (value.empty()) {
            error = name + " needs a value";
            return false;
        }
        if (name == "--export-log") {
            if (value != "current" && value != "best" && value != "last") {
                error = "--export-log needs the log's slot, current, best or last, got " + value;
                return false;
            }
            // The one option with two values. i stands on the slot, or on the option itself when
            // the slot came inline, so the file is the next argument in both cases: --export-log
            // best FILE and --export-log=best FILE mean the same.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--export-log needs a slot and the file to write";
                return false;
            }
            exportSlot = value;
            exportFile = args[++i];
        } else if (name == "--data") {
            dataDir = value;
        } else if (name == "--assets") {
            assetDir = value;
        } else if (name == "--script") {
            script = value;
        } else if (name == "--dump") {
            dump = value;
        } else if (name == "--screenshot") {
            screenshot = value;
        } else if (name == "--record") {
            record = value;
        } else if (name == "--replay") {
            replay = value;
        } else if (name == "--verify") {
            verify = value;
        } else if (name == "--export-identity") {
            exportIdentity = value;
        } else if (name == "--import-identity") {
            importIdentity = value;
        } else if (name == "--player-name") {
            playerName = value;
        } else if (name == "--scores") {
            if (value != kNoScores && (!ScoresAddress::valid(value) || value.empty())) {
                error = "--scores needs an http or https address, or none, got " + value;
                return false;
            }
            // The word for no service is stored as an empty string, so the fields never hold it as
            // if it were an address.
            scores = value == kNoScores ? std::string() : value;
        } else if (name == "--seed") {
            uint32_t s = 0;
            if (!readSeed(value, s)) {
                error = "--seed needs a whole number from 0 to 4294967295, got " + value;
                return false;
            }
            seed = s;
        } else if (name == "--run-seed") {
            uint64_t s = 0;
            // readWhole accepts 0, so the lower limit of 1 is checked separately.
            if (!readWhole(value, kMaxRunSeed, s) || s == 0) {
                error = "--run-seed needs a whole number from 1 to " + std::to_string(kMaxRunSeed) +
                        ", got " + value;
                return false;
            }
            runSeed = s;
        } else if (name == "--dt") {
            // The director clamps every frame step to kMaxFrameStep: a longer one would silently run
            // some other experiment than the one asked for.
            if (!eng::HeadlessScript::parseNumber(value, dt) || dt <= 0 ||
                dt > eng::Director::kMaxFrameStep) {
                // A stream prints the limit in short form, such as 0.25, where std::to_string
                // would pad it to six decimals.
                std::ostringstream most;
                most << eng::Director::kMaxFrameStep;
                error = "--dt needs decimal seconds per frame above 0 and at most " + most.str() + ", got " +
                        value;
                return false;
            }
            // Records that the step was asked for, which dt alone cannot show: Backend passes a
            // fixed step to the window only then, and a replay refuses --dt even when it equals
            // the default.
            dtGiven = true;
        } else if (name == "--clock") {
            uint64_t t = 0;
            if (!readWhole(value, kLatestClock, t)) {
                error = "--clock needs whole seconds since 1970, from 0 to " + std::to_string(kLatestClock) +
                        ", got " + value;
                return false;
            }
            // kLatestClock is far below the largest int64_t, so the cast keeps the value.
            clock = static_cast<int64_t>(t);
        } else if (name == "--window") {
            if (!readWindowSize(value, windowWidth, windowHeight)) {
                error = "--window needs WIDTHxHEIGHT, each from 64 to 8192, got " + value;
                return false;
            }
            // Lets the desktop platform tell a requested size from the default one in windowWidth
            // and windowHeight.
            windowGiven = true;
        } else {  // --seconds
            double s = 0;
            // Zero is allowed, and so is the upper limit itself.
            if (!readReal(value, s) || s < 0 || s > 1e7) {
                error = "--seconds needs a number of seconds from 0 to 1e7, got " + value;
                return false;
            }
            seconds = s;
        }
    }
    // Each term is a bool that adds 0 or 1, so the sum counts the options given: --record with
    // --verify makes 1 + 0 + 1 = 2 and is refused.
    if (!record.empty() + !replay.empty() + !verify.empty() > 1) {
        error = "--record, --replay and --verify are one at a time";
        return false;
    }
    // A log plays on the headless backend, from its own starting state: nothing else may steer it.
    if ((!replay.empty() || !verify.empty()) &&
        (!script.empty() || seed || runSeed || !dataDir.empty() || dtGiven)) {
        error =
            "a replayed log brings its own input, seeds, store and steps: no --script, --seed, --run-seed, "
            "--data or --dt";
        return false;
    }
    // The same count as above; none of the three is also fine.
    if (!exportIdentity.empty() + !importIdentity.empty() + !playerName.empty() > 1) {
        error = "--export-identity, --import-identity and --player-name are one at a time";
        return false;
    }
    if (!exportSlot.empty() && (!record.empty() || !replay.empty() || !verify.empty() || !script.empty())) {
        error =
            "--export-log writes a kept log and plays nothing: no --record, --replay, --verify or --script";
        return false;
    }
    if (!replay.empty() || !verify.empty() || !exportSlot.empty()) headless = true;
    return true;
}

// The limits and defaults in this text are typed in by hand, such as 0.25 for --dt and
// 18446744073709551615 for --run-seed. Changing a constant or a check in parse means changing the
// matching line here too.
std::string DriverOptions::usage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --headless          no window, no GL, null audio, native stand-in of the Java side\n"
           "  --data DIR          writable directory (UserData.sqlite lives here); created if missing\n"
           "  --assets DIR        where texture/, sound/ and fonts/ are (default: share/talvex of the\n"
           "                      installed game, or the assets beside the built binary)\n"
           "  --seed N            seed of the run's random numbers, gameplay and cosmetic (default: from\n"
           "                      the random device)\n"
           "  --run-seed N        the seed from outside of the next run begun from the menu, as the\n"
           "                      scores service issues one (1 to 18446744073709551615)\n"
           "  --clock T           the wall clock at launch in seconds since 1970, for the dates of\n"
           "                      achievements and bests; it advances with engine time (default: the\n"
           "                      system clock)\n"
           "  --dt S              seconds per frame, at most 0.25 (default 1/60)\n"
           "  --seconds S         stop after S seconds of engine time (default: until the script quits;\n"
           "                      without --headless, until the window is closed)\n"
           "  --window WxH        size of the game window (default: its size at the last close, or 414x736)\n"
           "  --script FILE       timed input, one command a line: TIME COMMAND ARGS\n"
           "                      tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 [D]\n"
           "                      back | blur | focus | dump FILE | screenshot FILE | quit\n"
           "                      settle (wait, engine clock stopped, for the network's answers)\n"
           "  --dump FILE         write the state as JSON when the run ends\n"
           "  --screenshot FILE   write the last frame as PNG when the run ends\n"
           "  --record LOG        also write the log of the run this launch played to LOG when it\n"
           "                      ends (every launch keeps its run's log in the store)\n"
           "  --replay LOG        play LOG back headless from its own starting state (--dump and\n"
           "                      --screenshot see its end), then report as --verify does\n"
           "  --verify LOG        replay LOG headless at full speed; print the wave reached, the best\n"
           "                      wave and the digest of the final store, or why it does not replay\n"
           "  --scores URL        the online scores service's address (http or https), in place of\n"
           "                      the build's; none: no service, nothing is sent\n"
           "  --player-name NAME  the name the global board shows for you (3 to 16 letters, digits,\n"
           "                      spaces, _ and -); then exit\n"
           "  --export-identity FILE  write the code that carries your scores identity to another\n"
           "                      device into FILE (readable by you alone); then exit\n"
           "  --import-identity FILE  take the identity of such a code from FILE (- for standard\n"
           "                      input) in place of this device's; then exit\n"
           "  --export-log SLOT FILE\n"
           "                      write the store's log of the current run, the best run or the last\n"
           "                      finished run (SLOT: current, best or last) to FILE, for --verify\n"
           "  --version           the game's version\n"
           "  --help              this message\n";
}
