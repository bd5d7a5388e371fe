// The first launch on a new data folder, for real through the headless driver with the store journal
// on (every commit the store makes is journalled, see Classes/store/StoreJournal.h): the launch's
// first commit must already hold the whole store, so that there is no instant at which the file holds
// a part of it for a kill to leave behind; and the launch after it must change nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KilledRun.h"
#include "StoreState.h"
#include "support/Subprocess.h"

namespace {

std::vector<std::string> launchArgs(const std::string& data) {
    return {"--headless", "--data", data, "--seed", "3", "--seconds", "0.5"};
}

TEST(FreshLaunch, TheWholeStoreReachesTheFileInTheFirstCommit) {
    TempDir dir;
    const std::string data = dir.file("data"), file = data + "/UserData.sqlite";
    const KillOutcome first = KilledRun::run(launchArgs(data), dir.file("first.journal"), {1e9, 0, 0});
    ASSERT_FALSE(first.startFailed);
    ASSERT_FALSE(first.killed) << "the launch did not end by itself";
    const std::vector<std::string> commits = KilledRun::journalEntries(dir.file("first.journal"));
    ASSERT_FALSE(commits.empty()) << "the launch stored nothing";

    const StoreState whole(commits.front());
    const std::map<int, int64_t> initial = {{1, 0}, {2, 0}, {3, 1},  {4, 0},  {6, 5},
                                            {7, 0}, {9, 0}, {10, 1}, {11, 1}, {12, 0}};
    std::map<int, int64_t> settings = whole.settings;
    ASSERT_EQ(settings.count(8), 1u) << commits.front();
    EXPECT_GE(settings[8], 0) << "HIDDEN";
    EXPECT_LE(settings[8], 60) << "HIDDEN";
    settings.erase(8);
    EXPECT_EQ(settings, initial) << "the first commit holds every setting at its value: " << commits.front();
    ASSERT_TRUE(whole.hasRecord) << "the first commit holds the saved-run row: " << commits.front();
    for (const std::string& column : StoreState::recordColumns()) {
        EXPECT_EQ(whole.column(column), column == "STAGE" ? 1 : 0) << column;
    }
    EXPECT_EQ(commits.size(), 1u) << "the launch committed more than the set-up; the last: "
                                  << commits.back();
    EXPECT_EQ(StoreState::read(file), commits.back());

    const KillOutcome second = KilledRun::run(launchArgs(data), dir.file("second.journal"), {1e9, 0, 0});
    ASSERT_FALSE(second.killed);
    // Its set-up commits statements that change nothing (a table created only if it is missing).
    for (const std::string& state : KilledRun::journalEntries(dir.file("second.journal"))) {
        EXPECT_EQ(state, commits.back()) << "the second launch changed the store";
    }
    EXPECT_EQ(StoreState::read(file), commits.back());
}

}  // namespace
