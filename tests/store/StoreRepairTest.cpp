// The repair of a damaged store, cut short at every step: a launch killed anywhere in it (before
// any of SQLite's disk operations, or before any of the repair's own renames and copies) must leave
// the next launch with the very store an uncut repair makes, the saved run included, and nothing of
// the cut repair lying about but the damaged file kept aside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "store/FaultyVfs.h"
#include "store/StoreRepair.h"
#include "store/StoreTestFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 9;
// A saved run at wave 7 with four dice and bought upgrades, best wave 12, sound muted.
const char* const kSavedRun =
    "update JINGUENMAN set DATA = 0 where ID = 3; update JINGUENMAN set DATA = 12 where ID = 4;"
    "update JINGUENMAN set DATA = 1 where ID = 1;"
    "update GRDTBLE set STAGE = 7, COIN = 340, SPAWNCNT = 5, DICE0EXIST = 1, DICE0COLORTYPE = 0,"
    " DICE0LEVEL = 1, DICE1EXIST = 1, DICE1COLORTYPE = 2, DICE1LEVEL = 2, DICE3EXIST = 1,"
    " DICE3COLORTYPE = 5, DICE3LEVEL = 1, UPGRADE0 = 2, UPGRADE5 = 4 where ID = 0;";
// Cut after the tables' pages: SQLite refuses the file, the repair salvages the saved run from it.
constexpr uintmax_t kCutAt = 16384;

class StoreRepairTest : public StoreTest {
protected:
    void SetUp() override {
        launch();
        RawDb(dir.databaseFile()).exec(kSavedRun);
        fs::resize_file(dir.databaseFile(), kCutAt);
        damaged = dir.path() + "damaged-original";
        fs::copy_file(dir.databaseFile(), damaged);
        expected = repairedWithoutACut();
        eng::Files::setWritableDir(dir.path());
    }

    // Both tables after a launch on the damaged file in a folder of its own, as the game reads them.
    std::vector<std::vector<std::string>> repairedWithoutACut() {
        TempWritableDir own;
        fs::copy_file(damaged, own.databaseFile());
        eng::Random::seed(kSeed);
        launch();
        return RawDb(own.databaseFile()).snapshot();
    }

    // Launches on a copy of the damaged file in a child process that `cut` ends part way; then
    // launches again here and checks the outcome. False once the child ran to its end.
    bool cutAndRelaunch(const std::function<void()>& cut, const std::string& where) {
        SCOPED_TRACE(where);
        TempWritableDir own;
        fs::copy_file(damaged, own.databaseFile());
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            cut();
            eng::Random::seed(kSeed);
            launch();
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!finished) {
            EXPECT_EQ(WEXITSTATUS(status), FaultyVfs::kKilledStatus);
        }

        eng::Random::seed(kSeed);
        launch();
        EXPECT_EQ(RawDb(own.databaseFile()).snapshot(), expected) << "the saved run and settings are kept";
        EXPECT_EQ(store->getSystemData(UserData::kNewGame), 0) << "the run resumes";
        EXPECT_TRUE(fs::exists(own.databaseFile() + ".damaged")) << "the damaged file is kept";
        for (const auto& entry : fs::directory_iterator(own.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "UserData.sqlite" || name.rfind("UserData.sqlite.damaged", 0) == 0) << name;
            EXPECT_EQ(name.find(".reading"), std::string::npos) << name;
        }
        return !finished;
    }

    std::string damaged;
    std::vector<std::vector<std::string>> expected;
};

TEST_F(StoreRepairTest, AnUncutRepairKeepsTheSavedRun) {
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.back()[1], "7") << "the stage of the saved run";
}

TEST_F(StoreRepairTest, AKillBeforeAnyDiskOperationLosesNothing) {
    int at = 0;
    while (cutAndRelaunch([at] { new FaultyVfs(FaultyVfs::Mode::Kill, at); },
                          "killed before disk operation " + std::to_string(at))) {
        ++at;
        ASSERT_LT(at, 2000);
    }
    EXPECT_GT(at, 5) << "the repair wrote too little to be killed between its operations";
}

TEST_F(StoreRepairTest, AKillBeforeAnyStepOfTheRepairLosesNothing) {
    int at = 0;
    while (cutAndRelaunch(
        [at] {
            StoreRepair::setStepHook([at](int step) {
                if (step == at) _exit(FaultyVfs::kKilledStatus);
            });
        },
        "killed before repair step " + std::to_string(at))) {
        ++at;
        ASSERT_LT(at, 100);
    }
    EXPECT_GE(at, 5) << "copy, removal, salvaged store, second name, rename";
}

// A repair an earlier build cut short left its copy beside the file it had set aside.
TEST_F(StoreRepairTest, LeftoversOfACutRepairGo) {
    const char* const leftovers[] = {".damaged.reading", ".damaged-2.reading", ".reading", ".salvaged",
                                     ".salvaged-journal"};
    for (const char* left : leftovers) RawDb(dir.databaseFile() + left).exec("create table x(a)");
    launch();
    EXPECT_EQ(RawDb(dir.databaseFile()).snapshot(), expected) << "and the repair runs as usual";
    for (const char* left : leftovers) EXPECT_FALSE(fs::exists(dir.databaseFile() + left)) << left;
}

// An earlier build's repair, cut between giving the damaged file its aside name as a second name and
// renaming the salvaged store over it, left the store with two names. That is the repair's own
// second name, not a planted link: the launch repairs the store instead of refusing it.
TEST_F(StoreRepairTest, AStoreLeftWithTheRepairsSecondNameIsRepairedAgain) {
    TempWritableDir own;
    fs::copy_file(damaged, own.databaseFile());
    fs::create_hard_link(own.databaseFile(), own.databaseFile() + ".damaged");
    eng::Random::seed(kSeed);
    launch();
    EXPECT_EQ(store->openFailure(), "");
    EXPECT_EQ(RawDb(own.databaseFile()).snapshot(), expected) << "repaired as by an uncut repair";
    EXPECT_EQ(fs::hard_link_count(own.databaseFile()), 1U);
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(own.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("UserData.sqlite.damaged", 0) == 0) kept |= fs::file_size(entry.path()) == kCutAt;
    }
    EXPECT_TRUE(kept) << "the damaged file is kept aside";
}

}  // namespace
