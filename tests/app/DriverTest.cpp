// End-to-end runs of build/talvex: the dump's shape, start-up failures with their messages and exit
// statuses, scripted input reaching the game, screenshots, and the determinism of seeded runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/DriverRun.h"

namespace {

namespace fs = std::filesystem;

// The keys of the dump, each with the type of its value.
const std::vector<std::pair<std::string, Json::Type>> kDumpKeys = {
    {"time", Json::Type::Number},   {"scene", Json::Type::String},  {"game", Json::Type::Object},
    {"board", Json::Type::Array},   {"enemies", Json::Type::Array}, {"labels", Json::Type::Array},
    {"buttons", Json::Type::Array}, {"sounds", Json::Type::Array},  {"java", Json::Type::Array},
    {"store", Json::Type::Object},
};

// Every field of the live game state, as the dump names them.
const std::vector<std::string> kGameFields = {
    "playState",    "waveEnemyCnt", "waveCleanCnt",  "hitSoundCnt",  "colorDotCnt", "isWave",
    "isWaveClear",  "isMute",       "isHiddenStart", "isCountDot",   "gameSpeed",   "isSplash",
    "upgradeLevel", "stageNum",     "coin",          "diceSpawnCnt", "isBossWave",  "gameRecordData",
};

// Checks each item of a dumped list for the named members and their types. An empty list passes,
// and members beyond the named ones are not reported. The ASSERT leaves only this helper, not the
// test that called it, so one bad list does not hide the lists checked after it.
void expectMembers(const Json& list, const std::vector<std::pair<std::string, Json::Type>>& members) {
    for (const Json& item : list.items)
        for (const auto& [name, type] : members) {
            ASSERT_TRUE(item.find(name)) << "missing " << name;
            EXPECT_EQ(item[name].type, type) << name;
        }
}

// GoogleTest builds a new fixture for each test, so each has its own scratch folder. The program
// runs with that folder as its working folder, which is why a bare name such as out.json given as
// an option is found again by dir.read.
class Driver : public ::testing::Test {
protected:
    // Runs talvex --headless with a fresh data folder and the given extra options.
    RunResult run(std::vector<std::string> args, int limit = 120) {
        // The caller's options come last, so a test can name a second --data and rely on the later
        // one, as AMissingDataFolderIsCreated does.
        std::vector<std::string> all = {"--headless", "--data", dir.file("data")};
        all.insert(all.end(), args.begin(), args.end());
        return runTalvex(all, dir.path(), limit);
    }
    // Writes `script` and runs it with the seed, the length and a dump at the end; the dump's text.
    std::string scripted(const std::string& name, const std::string& script, double seconds,
                         const std::string& seed = "7") {
        // Each file carries `name`, so "a" gives a.txt, a-data and a.json. Two calls in one test
        // need different names, or the second run would start on the data the first one saved.
        dir.write(name + ".txt", script);
        RunResult r = runScripted({.data = dir.file(name + "-data"),
                                   .script = dir.file(name + ".txt"),
                                   .dump = dir.file(name + ".json"),
                                   .seed = seed,
                                   .seconds = seconds},
                                  dir.path());
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed run is
        // recorded here and the caller still gets whatever was written.
        EXPECT_EQ(r.status, 0) << r.err;
        return dir.read(name + ".json");
    }

    TempDir dir;
};

}  // namespace

TEST_F(Driver, ARunOfTwoSecondsWritesADumpWithEveryKey) {
    RunResult r = run({"--seconds", "2", "--seed", "3", "--dump", "out.json"});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.status, 0) << r.err;
    Json dump = parseOrFail(dir.read("out.json"));
    ASSERT_TRUE(dump.is(Json::Type::Object));
    // Equal counts together with the loop below, which finds each expected key, leave no room for
    // an extra key.
    EXPECT_EQ(dump.size(), kDumpKeys.size()) << "no keys beyond the documented ones";
    for (const auto& [key, type] : kDumpKeys) {
        // The presence check is fatal because the next line reads the type of the value under that
        // key.
        ASSERT_TRUE(dump.find(key)) << "missing key " << key;
        EXPECT_EQ(dump[key].type, type) << key;
    }
    EXPECT_NEAR(dump["time"].number, 2.0, 1e-3);
    // Only the presence of these fields is checked, not their types, apart from the two list
    // lengths below.
    for (const std::string& field : kGameFields) EXPECT_TRUE(dump["game"].find(field)) << field;
    EXPECT_EQ(dump["game"]["upgradeLevel"].size(), 6u);
    EXPECT_EQ(dump["game"]["gameRecordData"]["diceDatas"].size(), 25u);
    // The splash ran from launch, so the data folder holds the store.
    EXPECT_TRUE(fs::exists(dir.file("data/UserData.sqlite")));

    using T = Json::Type;
    expectMembers(dump["labels"], {{"text", T::String},
                                   {"x", T::Number},
                                   {"y", T::Number},
                                   {"visible", T::Bool},
                                   {"opacity", T::Number}});
    expectMembers(dump["buttons"], {{"image", T::String},
                                    {"x", T::Number},
                                    {"y", T::Number},
                                    {"w", T::Number},
                                    {"h", T::Number},
                                    {"enabled", T::Bool},
                                    {"visible", T::Bool},
                                    {"opacity", T::Number}});
    expectMembers(dump["sounds"], {{"t", T::Number}, {"channel", T::String}, {"path", T::String}});
    expectMembers(dump["java"],
                  {{"t", T::Number}, {"class", T::String}, {"method", T::String}, {"args", T::Array}});
    expectMembers(dump["board"], {{"cell", T::Number}, {"color", T::Number}, {"pips", T::Number}});
    expectMembers(dump["enemies"],
                  {{"x", T::Number}, {"y", T::Number}, {"hp", T::Number}, {"boss", T::Bool}});
    // No sound may be stamped later than the end of the two-second run.
    for (const Json& s : dump["sounds"].items) {
        EXPECT_TRUE(s["channel"].string == "music" || s["channel"].string == "effect") << s["channel"].string;
        EXPECT_LE(s["t"].number, 2.0);
    }
}

// The limit of 10 seconds is far beyond the quit at 1.25, so an end dump stamped near 1.25 shows
// that the quit ended the run and that the final dump is still written after it.
TEST_F(Driver, ScriptDumpsTakeTheMomentOfTheirLineAndQuitEndsTheRun) {
    dir.write("s.txt", "0.5 dump mid.json\n1.25 quit\n");
    RunResult r = run({"--seconds", "10", "--script", dir.file("s.txt"), "--dump", "end.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    Json mid = parseOrFail(dir.read("mid.json"));
    Json end = parseOrFail(dir.read("end.json"));
    // A command runs before the first frame whose start reaches its time: within one frame of it.
    EXPECT_GE(mid["time"].number, 0.5 - 1e-4);
    // One frame is 1/60 s, about 0.0167, so the dump asked for at 0.5 must be stamped between
    // 0.4999 and 0.5167. The small slack below 0.5 allows for rounding in the frame times.
    EXPECT_LT(mid["time"].number, 0.5 + 1.0 / 60);
    EXPECT_GE(end["time"].number, 1.25 - 1e-4);
    EXPECT_LT(end["time"].number, 1.25 + 1.0 / 60);
}

// Four steps of 0.25 make 1.0 with no rounding, since 0.25 is exact in binary, so the tolerance
// can be much tighter than in the other time checks. It is also the largest step the program
// takes: 0.26 is among the refused options below.
TEST_F(Driver, FrameStepSetsTheClock) {
    RunResult r = run({"--seconds", "1", "--dt", "0.25", "--dump", "out.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(parseOrFail(dir.read("out.json"))["time"].number, 1.0, 1e-6);
}

TEST_F(Driver, ScreenshotIsAPngOfTheDesignSize) {
    RunResult r = run({"--seconds", "0.5", "--screenshot", "shot.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string png = dir.read("shot.png");
    // A PNG opens with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type,
    // then width and height of 4 bytes each. Both sizes therefore lie within the first 24 bytes,
    // and a shorter file must stop here before be32 reads past its end.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG numbers have their highest byte first: 00 00 04 DA is 4 * 256 + 218 = 1242. The casts
    // matter where char is signed, because a byte such as DA would otherwise widen to a negative
    // number and spoil the higher bits.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1242u);
    EXPECT_EQ(be32(20), 2208u);
}

// The parent folder does not exist, so the output file cannot be created. Both the outputs named
// as options and a dump asked for by a script line in mid-run must end in a failing status.
TEST_F(Driver, OutputsThatCannotBeWrittenFailTheRun) {
    for (const char* option : {"--dump", "--screenshot"}) {
        RunResult r = run({"--seconds", "0.2", option, dir.file("no/such/folder/out")});
        EXPECT_NE(r.status, 0) << option;
        EXPECT_FALSE(r.err.empty()) << option;
    }
    dir.write("s.txt", "0.1 dump " + dir.file("no/such/folder/x.json") + "\n");
    RunResult r = run({"--seconds", "0.2", "--script", dir.file("s.txt")});
    EXPECT_NE(r.status, 0);
}

// A screenshot that cannot be written (here to a device that is always full, through a link) fails
// the run and removes nothing: neither the link nor what it names.
TEST_F(Driver, AFailedScreenshotRemovesNothing) {
    // Through the link, a program that cleaned up after a failed write could delete the link or
    // reach the device behind it.
    fs::create_symlink("/dev/full", dir.file("shot.png"));
    RunResult r = run({"--seconds", "0.2", "--screenshot", dir.file("shot.png")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("shot.png is a symbolic link"), std::string::npos) << r.err;
    // is_symlink looks at the link itself, while is_character_file follows links, so the two
    // checks cover the link and its target separately.
    EXPECT_TRUE(fs::is_symlink(dir.file("shot.png")));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// An asset folder without the game's files would start a silent game of 0x0 buttons: the launch
// names the first file that is missing or unreadable and how many are, and runs nothing.
TEST_F(Driver, AnAssetFolderWithoutTheGamesFilesStopsTheLaunch) {
    // Two broken folders: one with no files at all, and a full copy with one file removed and
    // another cut to zero bytes. The empty file has to count as lacking too, which is why the
    // second case expects 2: the named playbtn.png and 1 more.
    fs::create_directories(dir.file("empty"));
    fs::copy(TALVEX_ASSET_DIR, dir.file("partial"), fs::copy_options::recursive);
    fs::remove(dir.file("partial/sound/mix.mp3"));
    dir.write("partial/texture/ui/playbtn.png", "");
    struct Case {
        const char* folder;
        const char* first;
        // For the empty folder the expected text stops short of any number, so the test does not
        // depend on how many assets the game has.
        const char* count;
    } cases[] = {{"empty", "lacks fonts/roboto.ttf and ", "of the"},
                 {"partial", "lacks texture/ui/playbtn.png and 1 more", "(2 of the"}};
    for (const Case& c : cases) {
        RunResult r = run({"--seconds", "1", "--assets", dir.file(c.folder), "--dump", "d.json"});
        EXPECT_EQ(r.status, 1) << c.folder;
        EXPECT_NE(r.err.find(c.first), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.count), std::string::npos) << r.err;
        // Each case asks for a dump, so its absence shows that the game never ran.
        EXPECT_FALSE(fs::exists(dir.file("d.json"))) << c.folder;
        EXPECT_FALSE(fs::exists(dir.file("data"))) << "nothing is made before the assets are known good";
    }
}

// A player's launch with a display goes on in the window program beside the binary; a binary
// that has none (a copy moved away from its build) says so and plays the headless stand-in instead
// of failing or loading a window of its own.
TEST_F(Driver, APlayersLaunchWithoutTheWindowProgramSaysWhyAndRunsHeadless) {
    // The binary is copied by itself into a folder of its own, so nothing stands beside it; the
    // ASSERT below makes sure of that before the launch.
    fs::create_directories(dir.file("alone"));
    const std::string alone = dir.file("alone/talvex");
    fs::copy_file(TALVEX_BINARY, alone);
    ASSERT_FALSE(fs::exists(dir.file("alone/talvex-window")));
    // SDL's offscreen driver needs no real screen, so the launch gets past the question of a
    // display and on to looking for the window program. Without it, a machine with no display
    // could end on the other message, the one WithoutHeadlessItRunsAWhileAndSummarises expects.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The copy is started by its path, since runTalvex does not take a program, and --headless is
    // left out because the test is about a player's launch.
    RunResult r = runProgram(alone,
                             {"--data", dir.file("data"), "--assets", TALVEX_ASSET_DIR, "--seconds", "0.5",
                              "--dump", dir.file("d.json")},
                             dir.path());
    // The variable was set in the test process itself, so it is cleared before the checks;
    // otherwise later tests in the same process would pass it on to their runs.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.err.find("the window program talvex-window is not installed beside the game; running headless"),
        std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(dir.file("d.json")));
}

// `args` is the whole command line, and `mentions` is a piece of text the error output must hold,
// usually the option at fault.
struct BadOption {
    std::vector<std::string> args;
    const char* mentions;
};

// GoogleTest finds this by argument lookup, in the namespace of the type, and uses it to show a
// failing case as the command line it stands for.
void PrintTo(const BadOption& c, std::ostream* os) {
    // Addresses are compared, not texts, so only the first word goes without a space before it,
    // even when a later word is the same. The case for a zero step prints as --headless --dt 0.
    for (const std::string& a : c.args) *os << (&a == &c.args.front() ? "" : " ") << a;
}

class DriverBadOption : public Driver, public ::testing::WithParamInterface<BadOption> {};

// The arguments go to runTalvex directly, as some cases must not get the --headless and --data
// that run() adds. Status 2 is for a command line that is wrong in itself; start-up failures on a
// well-formed one end with 1. The dump check has weight for the case that names d.json, where a
// stray word comes before a valid option.
TEST_P(DriverBadOption, PrintsTheReasonAndTheUsageAndExitsTwo) {
    RunResult r = runTalvex(GetParam().args, dir.path(), 30);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().mentions), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("d.json")));
}

// Many cases sit just past a limit or look like a number to a lenient parser. 0.26 is a little
// over the 0.25 maximum, 4294967296 is 2^32 and 18446744073709551616 is 2^64, each one more than
// its unsigned width holds. 0x1p-4 is 0.0625, a step within range, so it is the hexadecimal form
// that must be refused. A nan compares false with every bound, so a plain range check can let it
// through.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverBadOption,
    ::testing::Values(BadOption{{"--headless", "--bogus"}, "--bogus"}, BadOption{{"--headless", "-x"}, "-x"},
                      BadOption{{"--headless", "--dt"}, "--dt"},
                      BadOption{{"--headless", "--dt", "0"}, "--dt"},
                      BadOption{{"--headless", "--dt", "-0.1"}, "--dt"},
                      BadOption{{"--headless", "--dt", "fast"}, "--dt"},
                      BadOption{{"--headless", "--dt", "nan"}, "--dt"},
                      BadOption{{"--headless", "--dt", "0.26"}, "at most 0.25"},
                      BadOption{{"--headless", "--dt", "1"}, "at most 0.25"},
                      BadOption{{"--headless", "--dt", "0x1p-4"}, "--dt"},
                      BadOption{{"--headless", "--seconds", "-1"}, "--seconds"},
                      BadOption{{"--headless", "--seconds", "2s"}, "--seconds"},
                      BadOption{{"--headless", "--seed", "-3"}, "--seed"},
                      BadOption{{"--headless", "--seed", "4294967296"}, "--seed"},
                      BadOption{{"--headless", "--seed", "1.5"}, "--seed"},
                      BadOption{{"--headless", "--clock", "-1"}, "--clock"},
                      BadOption{{"--headless", "--clock", "1e9"}, "--clock"},
                      BadOption{{"--headless", "--clock", "253402300800"}, "--clock"},
                      BadOption{{"--headless", "--scores", "scores.test"}, "--scores"},
                      BadOption{{"--headless", "--scores", "file:///etc"}, "--scores"},
                      BadOption{{"--headless", "--scores", "http://h/a?b"}, "--scores"},
                      BadOption{{"--headless", "--run-seed", "0"}, "--run-seed"},
                      BadOption{{"--headless", "--run-seed", "seven"}, "--run-seed"},
                      BadOption{{"--headless", "--run-seed", "18446744073709551616"}, "--run-seed"},
                      BadOption{{"--export-log", "mine", "x.log"}, "current, best or last"},
                      BadOption{{"--export-log", "best"}, "a slot and the file"},
                      BadOption{{"--export-log", "best", "x.log", "--verify", "y.log"}, "plays nothing"},
                      BadOption{{"--verify", "y.log", "--run-seed", "5"}, "--run-seed"},
                      BadOption{{"--headless=yes"}, "--headless"},
                      BadOption{{"--headless", "--seconds", "1", "--dump"}, "--dump"},
                      BadOption{{"--headless", "--data="}, "--data"}, BadOption{{"--version=1"}, "--version"},
                      BadOption{{"--headless", "extra", "--dump", "d.json"}, "extra"}),
    CaseName());

// Help that was asked for goes to standard output with status 0, whereas the usage shown after a
// bad option goes to the error output with status 2.
TEST_F(Driver, HelpPrintsTheUsageAndSucceeds) {
    RunResult r = runTalvex({"--help"}, dir.path(), 30);
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--data", "--assets", "--seed", "--dt", "--seconds", "--script",
                               "--dump", "--screenshot", "--clock", "--scores"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// `line` counts from 1 and includes comments and blank lines, as an editor shows them.
struct BadScript {
    const char* text;
    int line;
};

// The text is made a std::string first so that it prints quoted and with its control bytes
// escaped; a plain char pointer would print its address as well.
void PrintTo(const BadScript& c, std::ostream* os) {
    *os << "line " << c.line << " of " << testing::PrintToString(std::string(c.text));
}

class DriverBadScript : public Driver, public ::testing::WithParamInterface<BadScript> {};

// The whole script has to be checked before the first frame: a good command ahead of the bad line
// must not run, and the dump asked for at the end must not appear.
TEST_P(DriverBadScript, NamesTheLineAndRunsNothing) {
    dir.write("bad.txt", GetParam().text);
    RunResult r = run({"--seconds", "1", "--script", dir.file("bad.txt"), "--dump", "d.json"}, 30);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("script:" + std::to_string(GetParam().line) + ": "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("d.json"))) << "a bad script must stop the run before it starts";
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverBadScript,
                         ::testing::Values(BadScript{"0 hop 1 1\n", 1},
                                           BadScript{"# ok\n0.1 tap 1 1\n\n0.2 tap 1\n", 4},
                                           BadScript{"0.1 drag 1 2 3\n", 1},
                                           BadScript{"0 back\nsoon quit\n", 2}, BadScript{"0 dump\n", 1},
                                           BadScript{"0 tap 1 1\n0 tap 1 1\n-2 back\n", 3},
                                           BadScript{"\x01\x02\xff\n", 1}),
                         CaseName());

TEST_F(Driver, StartUpFailuresAreClearAndStopTheRun) {
    dir.write("file", "not a folder");
    // Opening a FIFO for reading waits until someone writes to it, and here nobody does. The
    // launch must look at the kind of file before it opens it, or it would hang until the time
    // limit.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--headless", "--seconds", "1", "--script", dir.file("missing.txt")}, "missing.txt does not exist"},
        {{"--headless", "--seconds", "1", "--script", dir.file("fifo")}, "fifo is not a regular file"},
        {{"--headless", "--seconds", "1", "--script", "/dev/null"}, "not a regular file"},
        {{"--headless", "--seconds", "1", "--data", dir.file("file/data")}, "data folder"},
        {{"--headless", "--seconds", "1", "--assets", dir.file("no-assets")}, "asset folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--dump", "d.json"});
        // A case that does not test the data folder gets one in the scratch folder, since a launch
        // that names none would use the default under the user's own home.
        if (std::find(args.begin(), args.end(), "--data") == args.end())
            args.insert(args.end(), {"--data", dir.file("data")});
        RunResult r = runTalvex(args, dir.path(), 30);
        // The command line is well formed, so the status is 1 and not the 2 of a bad option.
        EXPECT_EQ(r.status, 1) << c.mentions;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.file("d.json"))) << c.mentions;
    }
}

// run() has already given a --data, so this also relies on the later one taking effect. None of
// the three levels exists beforehand.
TEST_F(Driver, AMissingDataFolderIsCreated) {
    RunResult r = run({"--seconds", "0.1", "--data", dir.file("deep/er/data")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(dir.file("deep/er/data")));
}

// Without --headless and without a display the launch still succeeds, and both the summary and the
// explanation are for the player, so they are looked for on standard output.
TEST_F(Driver, WithoutHeadlessItRunsAWhileAndSummarises) {
    RunResult r = runTalvex({"--data", dir.file("data"), "--seconds", "0.5"}, dir.path(), 60);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("scene:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("time: 0.50 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sounds started:"), std::string::npos) << r.out;
    // The player who ran ./tools/play.sh learns why no window came and what happened instead.
    EXPECT_NE(r.out.find("no display to open a window on"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ran headless"), std::string::npos) << r.out;
}

TEST_F(Driver, VersionPrintsOneLineAndRunsNothing) {
    RunResult r = runTalvex({"--version", "--data", dir.file("data")}, dir.path(), 30);
    EXPECT_EQ(r.status, 0);
    // regex_match must cover the whole output, so a second line, or a missing line end, fails the
    // test.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("talvex [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("data"))) << "--version must not touch the data folder";
}

// The same seed and script give the same run: every byte of the dumps, at the end and midway. The
// script plays two waves (start, close the how-to, start the wave, buy a die, start the next), so the
// random first die, the bought die's cell and colour and the missiles' targets all take part.
TEST_F(Driver, SameSeedAndScriptGiveIdenticalDumps) {
    // After the splash, the tap at 2.2 starts the game, 3.5 closes the how-to, 4.0 starts the
    // first wave, 7.0 buys the die and 7.5 starts the second wave. The dump at 8.8 falls inside
    // that second wave, before the drag at 10.
    const std::string script =
        "0.5 tap 621 1104\n1.0 drag 311 794 466 794 0.3\n"  // during the splash: must change nothing
        "2.2 tap 621 1800\n3.5 tap 621 1948\n4.0 tap 621 1878\n7.0 tap 621 435\n7.5 tap 621 1878\n"
        "8.8 dump MID\n10 drag 311 794 466 949 0.3\n11 down 400 900\n11.2 move 500 950\n11.4 up 500 950\n";
    // MID becomes a path of each run's own, or the second run would overwrite the first one's
    // midway dump and the file would be compared with itself.
    auto withMid = [&](const std::string& name) {
        std::string s = script;
        s.replace(s.find("MID"), 3, dir.file(name + "-mid.json"));
        return s;
    };
    // Both runs use the default seed, and their different names give each an empty data folder, so
    // nothing saved by the first can reach the second. The 14 seconds leave time after the last
    // command at 11.4.
    std::string a = scripted("a", withMid("a"), 14);
    std::string b = scripted("b", withMid("b"), 14);
    // Two runs that wrote nothing would compare as equal, so an empty dump stops the test here.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(dir.read("a-mid.json"), dir.read("b-mid.json"));
    // The run did reach a battle with a wave on, or the comparison would prove little.
    Json mid = parseOrFail(dir.read("a-mid.json"));
    EXPECT_EQ(mid["scene"].string, "GameScene");
    EXPECT_TRUE(mid["game"]["isWave"].boolean);
    EXPECT_FALSE(mid["board"].items.empty());
    EXPECT_FALSE(mid["enemies"].items.empty());
}

// A tap on the menu's play button (found in a first run's dump) reaches it: its sound starts as the
// touch is released, and the battle follows. A dump lists only the sounds since the dump before it.
TEST_F(Driver, AScriptedTapReachesAButton) {
    // The first run has no commands and only shows where the button is after 3 seconds. The second
    // has the same seed and the same length of wait before its tap, so the button should be in the
    // same place.
    std::string before = scripted("look", "", 3);
    Json look = parseOrFail(before);
    // This points into `look`, which has to stay alive and unchanged while `play` is used.
    const Json* play = nullptr;
    for (const Json& b : look["buttons"].items)
        if (b["image"].string == "texture/ui/playbtn.png") play = &b;
    ASSERT_NE(play, nullptr) << "the menu's play button is not on screen at 3 s";
    ASSERT_TRUE((*play)["enabled"].boolean);
    char line[512];
    // The dump at 2.5 comes before the tap at 3, so it takes the earlier sounds with it and the
    // final dump starts from there.
    std::snprintf(line, sizeof line, "2.5 dump %s\n3 tap %.2f %.2f\n", dir.file("early.json").c_str(),
                  (*play)["x"].number, (*play)["y"].number);
    Json after = parseOrFail(scripted("tap", line, 6));
    Json early = parseOrFail(dir.read("early.json"));
    for (const Json& s : early["sounds"].items) EXPECT_LE(s["t"].number, 2.5);
    for (const Json& s : after["sounds"].items)
        EXPECT_GE(s["t"].number, 2.5) << "reported by the earlier dump";
    // Only effects count, since music can start for the change of scene alone. The window from 3.0
    // to 3.2 ties the sound to this tap and leaves a few frames for the press and the release.
    bool soundAtTap = false;
    for (const Json& s : after["sounds"].items)
        soundAtTap =
            soundAtTap || (s["channel"].string == "effect" && s["t"].number >= 3.0 && s["t"].number < 3.2);
    EXPECT_TRUE(soundAtTap) << "no effect started when the button was released";
    // The sound alone would show only that the button noticed the touch; the scene shows that its
    // action was carried out within the 6 seconds.
    EXPECT_EQ(after["scene"].string, "GameScene");
}
