// The queue of submissions: it outlives the process (a file each), keeps its order, holds at most
// its cap, and drops a damaged entry instead of sending it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bridge/scores/ScoresOutbox.h"
#include "support/TempWritableDir.h"

namespace {

std::string run(char c) { return std::string(32, c); }

TEST(ScoresOutboxTest, EntriesComeBackOldestFirstWithTheirLogIntact) {
    TempWritableDir dir;
    // The length is given because the bytes begin with a zero, at which a plain C string would
    // end. The newline inside checks that the log is not read by lines as the header before it is.
    const std::string binary("\x00\x01log\n\xff", 7);
    ASSERT_TRUE(ScoresOutbox::add(run('a'), 0, 12, binary));
    // A run played offline has no id, so its counter, 7, identifies it instead.
    ASSERT_TRUE(ScoresOutbox::add("", 7, 30, "played offline"));
    const auto entries = ScoresOutbox::entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].run, run('a'));
    EXPECT_EQ(entries[0].wave, 12);
    EXPECT_EQ(entries[0].log, binary);
    EXPECT_EQ(entries[0].counter, 0u);
    EXPECT_TRUE(entries[1].run.empty());
    EXPECT_EQ(entries[1].counter, 7u);
    EXPECT_EQ(entries[1].wave, 30);
    ScoresOutbox::remove(entries[0].file);
    ASSERT_EQ(ScoresOutbox::entries().size(), 1u);
    EXPECT_EQ(ScoresOutbox::entries()[0].counter, 7u);
}

TEST(ScoresOutboxTest, PastItsCapTheOldestGoes) {
    TempWritableDir dir;
    // Waves 1 to kMaxEntries + 2 go in and each add succeeds; the two oldest make room, so the
    // queue starts at wave 3.
    for (size_t i = 0; i < ScoresOutbox::kMaxEntries + 2; ++i)
        ASSERT_TRUE(ScoresOutbox::add(run('a'), 0, static_cast<int>(i + 1), "log"));
    const auto entries = ScoresOutbox::entries();
    ASSERT_EQ(entries.size(), ScoresOutbox::kMaxEntries);
    EXPECT_EQ(entries.front().wave, 3);
    EXPECT_EQ(entries.back().wave, static_cast<int>(ScoresOutbox::kMaxEntries + 2));
}

TEST(ScoresOutboxTest, ADamagedEntryIsDroppedAndTheOthersStay) {
    TempWritableDir dir;
    // Comes before the damaged files: std::ofstream makes no folders, so they need the one this
    // entry is kept in.
    ASSERT_TRUE(ScoresOutbox::add(run('a'), 0, 5, "good"));
    ScoresOutbox::Entry sample{"", run('b'), 0, 7, "log"};
    const std::string folder = dir.path() + ScoresOutbox::kFolder + "/";
    // A whole entry is a header line, a line with run, counter and wave, then the log. Wave 0 and
    // an empty log are refused, and so is a run that is not an id. Just one of run and counter may
    // be set: x6 has neither, x7 has both.
    const std::pair<const char*, std::string> damaged[] = {
        {"x1.sub", "not an entry"},
        {"x2.sub", ScoresOutbox::encode(sample).substr(0, 30)},
        {"x3.sub", "talvex-submission 2\n../../etc 0 7\nlog"},
        {"x4.sub", "talvex-submission 2\n" + run('b') + " 0 0\nlog"},
        {"x5.sub", "talvex-submission 2\n" + run('b') + " 0 7\n"},
        {"x6.sub", "talvex-submission 2\n- 0 7\nlog"},
        {"x7.sub", "talvex-submission 2\n" + run('b') + " 3 7\nlog"},
        {"x8.sub", "talvex-submission 1\n" + run('b') + " 7\nlog"},
    };
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on file
    // before entries() reads the folder.
    for (const auto& [name, bytes] : damaged) std::ofstream(folder + name, std::ios::binary) << bytes;
    const auto entries = ScoresOutbox::entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].log, "good");
    // Reading the queue is what deletes the damaged files, so this check has to follow entries().
    for (const auto& [name, bytes] : damaged) EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
}

}  // namespace
