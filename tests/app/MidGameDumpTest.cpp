// The driver's frame loop is tuned for speed (no draw list where nothing reads it, allocation-free
// frames); none of that may change what the game does. The fixed mid-game run must give, byte for
// byte, the dump the game gave for it before any of that work: tests/support/MidGameRun.reference.json.
// A change that is meant to alter what the game does writes a new reference from the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "support/MidGameRun.h"
#include "support/Subprocess.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Some text around the first byte where the two differ, for the failure message.
std::string firstDifference(const std::string& want, const std::string& got) {
    const auto at = static_cast<size_t>(
        std::mismatch(want.begin(), want.begin() + static_cast<long>(std::min(want.size(), got.size())),
                      got.begin())
            .first -
        want.begin());
    const size_t from = at > 80 ? at - 80 : 0;
    return "first difference at byte " + std::to_string(at) + "\nreference: ..." + want.substr(from, 160) +
           "\nthis run:  ..." + got.substr(from, 160);
}

TEST(MidGameDump, TheFixedMidGameRunGivesTheReferenceDumpByteForByte) {
    const std::string reference = readFile(TALVEX_SOURCE_DIR "/tests/support/MidGameRun.reference.json");
    ASSERT_FALSE(reference.empty()) << "the reference dump is missing";
    TempDir dir;
    MidGameRun::plantStore(dir.file("data"));
    dir.write("script.txt", MidGameRun::script());
    const RunResult r = runTalvex(
        MidGameRun::arguments(dir.file("data"), dir.file("script.txt"), dir.file("dump.json")), dir.path());
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string got = dir.read("dump.json");
    EXPECT_EQ(got.size(), reference.size());
    EXPECT_TRUE(got == reference) << firstDifference(reference, got);
}

}  // namespace
