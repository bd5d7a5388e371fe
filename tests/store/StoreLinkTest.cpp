// A link planted at the journal's name while the game plays: SQLite would refuse it only as "unable to
// open database file" and the saves would fail for good, unexplained. The store refuses it first, the
// player is told that saves fail, the log names the file once, the file behind the link keeps every
// byte, and saves work again once the link is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "store/StoreTestFixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
}

class StoreLinkTest : public StoreTest {
protected:
    void SetUp() override {
        launch();
        logged().clear();
        eng::setLogSink([](const char* line) { logged().emplace_back(line); });
    }
    void TearDown() override { eng::setLogSink(nullptr); }

    std::string journal() const { return dir.databaseFile() + "-journal"; }
};

TEST_F(StoreLinkTest, ALinkAtTheJournalFailsSavesWithTheReasonAndTouchesNothingBehindIt) {
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic" : "hard");
        logged().clear();
        const std::string target = dir.path() + "elsewhere.txt";
        { std::ofstream(target) << "another program's file"; }
        if (symbolic) {
            fs::create_symlink(target, journal());
        } else {
            fs::create_hard_link(target, journal());
        }
        store->setSystemDataTable(UserData::kMute, 1);
        store->setSystemDataTable(UserData::kNightMode, 1);
        EXPECT_TRUE(store->isSaveFailing());
        EXPECT_TRUE(store->takeSaveNotice()) << "the player is told";
        int naming = 0;
        for (const std::string& line : logged()) naming += line.find(journal()) != std::string::npos;
        EXPECT_EQ(naming, 1) << "one log line names the journal";
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "another program's file");

        fs::remove(journal());
        fs::remove(target);
        store->setSystemDataTable(UserData::kMute, 1);
        EXPECT_FALSE(store->isSaveFailing()) << "saves work once the link is gone";
        EXPECT_EQ(store->getSystemData(UserData::kMute), 1);
    }
}

}  // namespace
