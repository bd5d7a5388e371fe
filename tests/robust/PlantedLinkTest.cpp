// Links planted in the data folder, at the name of every file the game writes there: a symbolic link
// or a second name (a hard link) of another program's file. The game never writes through one: the
// file behind it keeps every byte, and the launch says which name it refused. A data folder that is
// itself a link is the player's own choice and works.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StoreState.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

enum class Link { Symbolic, Hard };

struct Case {
    const char* name;   // the file of the data folder the link stands in for
    bool damagedStore;  // the repair's files are made only beside a damaged store
    bool stopsLaunch;
};

const Case kCases[] = {
    {".talvex-write-probe", false, true},
    {".lock", false, true},
    {"UserData.sqlite", false, true},
    {"UserData.sqlite-journal", false, true},
    // The repair's own names: the link loses its name and the repair goes on with a file of its own.
    {"UserData.sqlite.reading", true, false},
    {"UserData.sqlite.salvaged", true, false},
};

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Another program's database: a table of its own, with a row.
void makeOtherDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "create table notes(t text); insert into notes values('mine');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Garbage over the second page, where the settings table lives: the integrity check fails.
void damage(const std::string& store) {
    std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 + 8);
    const std::string junk(600, '\xa5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

RunResult launch(const TempDir& dir, const std::string& data) {
    return runTalvex({"--headless", "--data", data, "--seed", "3", "--seconds", "0.5"}, dir.path(), 60);
}

class PlantedLinkTest : public testing::TestWithParam<std::tuple<size_t, Link>> {};

TEST_P(PlantedLinkTest, TheFileBehindIsUntouchedAndTheRefusalNamesTheLink) {
    const Case& c = kCases[std::get<0>(GetParam())];
    const Link kind = std::get<1>(GetParam());
    TempDir dir;
    const std::string data = dir.file("data");
    ASSERT_EQ(launch(dir, data).status, 0) << "a first launch makes the store";
    if (c.damagedStore) damage(data + "/UserData.sqlite");
    const std::string victim = dir.file("other.sqlite");
    makeOtherDatabase(victim);
    const std::string before = bytesOf(victim);
    const std::string link = data + "/" + c.name;
    fs::remove(link);  // the lock file stays between launches
    if (kind == Link::Symbolic) {
        fs::create_symlink(victim, link);
    } else {
        fs::create_hard_link(victim, link);
    }

    const RunResult r = launch(dir, data);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(bytesOf(victim), before) << "the file behind the link changed\n" << r.err;
    EXPECT_EQ(fs::hard_link_count(victim), kind == Link::Hard && fs::exists(link) ? 2U : 1U);
    const std::string said =
        kind == Link::Symbolic ? link + " is a symbolic link" : link + " has 2 names (a hard link)";
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    if (c.stopsLaunch) {
        EXPECT_EQ(r.status, 1) << r.err;
    } else {
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedLinkTest,
                         testing::Combine(testing::Range<size_t>(0, std::size(kCases)),
                                          testing::Values(Link::Symbolic, Link::Hard)),
                         [](const testing::TestParamInfo<std::tuple<size_t, Link>>& info) {
                             std::string name = kCases[std::get<0>(info.param)].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name +
                                    (std::get<1>(info.param) == Link::Symbolic ? "_symbolic" : "_hard");
                         });

// The folder named on the command line is a link to the real one: the store is made, saved and
// read back through it.
TEST(LinkedDataFolder, WorksAsTheFolderItNames) {
    TempDir dir;
    fs::create_directory(dir.file("real"));
    fs::create_directory_symlink(dir.file("real"), dir.file("data"));
    dir.write("buy.txt", "2.5 tap 621 1878\n5 back\n6 tap 621 435\n");
    const RunResult r = runTalvex({"--headless", "--data", dir.file("data"), "--seed", "3", "--seconds", "7",
                                   "--script", dir.file("buy.txt")},
                                  dir.path(), 60);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("link"), std::string::npos) << r.err;
    const StoreState stored(StoreState::read(dir.file("real/UserData.sqlite")));
    ASSERT_TRUE(stored.hasRecord);
    int dice = 0;
    for (int i = 0; i < 25; ++i) dice += stored.column("DICE" + std::to_string(i) + "EXIST") != 0;
    EXPECT_EQ(dice, 1) << "the die bought was saved";
    EXPECT_EQ(launch(dir, dir.file("data")).status, 0);
}

}  // namespace
