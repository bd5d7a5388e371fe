// Damaged and edited store files, each launched for real through the headless driver: a saved run
// (wave 7, 340 coins, four dice, bought upgrades, best wave 12, sound muted) is damaged one way per
// case, the game runs past its splash, and the dump and the file afterwards must show the outcome the
// case names: the game starts, plays with sane values (colours 0..5, pips 1..7, levels at least 1) and
// keeps everything valid that the file held. No case may crash or hang the launch.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "StoreState.h"
#include "support/CaseName.h"
#include "support/JsonReader.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

// Up to 2^53 every whole number has an exact double, which is also how far counts can go through a
// JSON number without loss.
constexpr int64_t kTwo53 = int64_t{1} << 53;

// Runs one or more statements on a store that no game process has open. A failed open is fatal and
// returns from here alone, so callers have to ask HasFatalFailure. The error text is printed
// before it is freed, and freeing a null one does nothing.
void sql(const std::string& file, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << text;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Keeps the first `size` bytes and drops the rest.
void truncateTo(const std::string& file, uintmax_t size) { fs::resize_file(file, size); }

// Opening for both reading and writing keeps the rest of the file; a plain output stream would
// empty it first. Only the bytes from `at` onwards change, and the length stays the same as long
// as the patch ends inside the file.
void overwrite(const std::string& file, std::streamoff at, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What the launch showed.
struct Shown {
    std::string scene;
    Json game, board;
    // Numbers are converted from the dump's JSON values, so the comparisons in the cases are
    // between whole numbers.
    int64_t num(const char* key) const { return static_cast<int64_t>(game[key].number); }
    int64_t upgrade(int c) const {
        return static_cast<int64_t>(game["upgradeLevel"][static_cast<size_t>(c)].number);
    }
    // "colour/pips" of the die on a cell, or "" for none.
    std::string die(int cell) const {
        // Dice are found by their cell field, not by their place in the list, so the order of the
        // dump does not matter. A fire die with one pip reads "0/1".
        for (const Json& d : board.items) {
            if (static_cast<int>(d["cell"].number) == cell) {
                return std::to_string(static_cast<int>(d["color"].number)) + "/" +
                       std::to_string(static_cast<int>(d["pips"].number));
            }
        }
        return "";
    }
};

// One way of damaging the store and what must follow. `damage` gets the path of the database,
// `scene` is where the launch must end up, and `check` sees the dump, the store read after the
// launch and the data directory. GameScene means the saved run was resumed, MenuScene that it was
// not.
struct Case {
    const char* name;
    std::function<void(const std::string& file)> damage;
    const char* scene;
    std::function<void(const Shown& shown, const StoreState& after, const std::string& dir)> check;
};

// The saved run every case starts from; the dice are 0: fire/1, 1: ice/2, 2: poison/3, 3: speed/1.
const char* const kSavedRun =
    "update JINGUENMAN set DATA = 0 where ID = 3; update JINGUENMAN set DATA = 12 where ID = 4;"
    "update JINGUENMAN set DATA = 1 where ID = 1;"
    "update GRDTBLE set STAGE = 7, COIN = 340, SPAWNCNT = 5, DICE0EXIST = 1, DICE0COLORTYPE = 0, DICE0LEVEL "
    "= 1,"
    " DICE1EXIST = 1, DICE1COLORTYPE = 2, DICE1LEVEL = 2, DICE2EXIST = 1, DICE2COLORTYPE = 3, DICE2LEVEL = 3,"
    " DICE3EXIST = 1, DICE3COLORTYPE = 5, DICE3LEVEL = 1, UPGRADE0 = 2, UPGRADE1 = 3, UPGRADE5 = 4 where ID "
    "= 0;";

// Compares just what kSavedRun sets: upgrades 2, 3 and 4 are not part of it. Setting 3 is 0 in
// that script, which marks a run in progress, so the launch resumes it.
void expectSavedRun(const Shown& s, bool dice = true) {
    EXPECT_EQ(s.num("stageNum"), 7);
    EXPECT_EQ(s.num("coin"), 340);
    EXPECT_EQ(s.num("diceSpawnCnt"), 5);
    if (dice) {
        EXPECT_EQ(s.die(0), "0/1");
        EXPECT_EQ(s.die(1), "2/2");
        EXPECT_EQ(s.die(2), "3/3");
        EXPECT_EQ(s.die(3), "5/1");
    }
    EXPECT_EQ(s.upgrade(0), 2);
    EXPECT_EQ(s.upgrade(1), 3);
    EXPECT_EQ(s.upgrade(5), 4);
}

// A file that had to be rebuilt is kept next to the new one under this name, so nothing is lost
// for good.
void expectSetAside(const std::string& dir) {
    EXPECT_TRUE(fs::exists(dir + "/UserData.sqlite.damaged")) << "the damaged file is kept";
}

// Looks at the settings and at whether a record exists, not at the record's contents: some cases
// still find the old run's row in it.
void expectFreshStore(const StoreState& after) {
    EXPECT_EQ(after.setting(6), 5) << "a prepared store";
    EXPECT_EQ(after.setting(3), 1) << "no run in progress";
    ASSERT_TRUE(after.hasRecord);
}

// Tests receive an index into this list. The names end up in the test names, where Google Test
// refuses duplicates, so they must stay distinct after cleaning.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a die's colour out of range",
         [](const std::string& f) { sql(f, "update GRDTBLE set DICE1COLORTYPE = 17"); }, "GameScene",
         [](const Shown& s, const StoreState& after, const std::string&) {
             // The text looks like "4/2" and stoi stops at the slash, which leaves the colour.
             // Which valid colour replaces the 17 is left open; the pips must survive.
             const std::string d = s.die(1);
             ASSERT_FALSE(d.empty()) << "the die is kept";
             const int colour = std::stoi(d);
             EXPECT_TRUE(colour >= 0 && colour < 6) << d;
             EXPECT_EQ(d.substr(d.find('/')), "/2") << "with its pips";
             EXPECT_EQ(s.die(0), "0/1");
             // The repair happens in memory. The file still holds 17 after the launch.
             EXPECT_EQ(after.column("DICE1COLORTYPE"), 17) << "the launch writes nothing";
         }},
        {"pips 0 and 99",
         [](const std::string& f) { sql(f, "update GRDTBLE set DICE0LEVEL = 0, DICE2LEVEL = 99"); },
         "GameScene",
         [](const Shown& s, const StoreState&, const std::string&) {
             // Pips move to the nearest valid value, 0 to 1 and 99 to 7, and the untouched die
             // between them stays as it was.
             EXPECT_EQ(s.die(0), "0/1");
             EXPECT_EQ(s.die(2), "3/7");
             EXPECT_EQ(s.die(1), "2/2");
         }},
        {"negative and huge upgrade levels",
         [](const std::string& f) {
             sql(f, "update GRDTBLE set UPGRADE0 = -5, UPGRADE1 = 9223372036854775807");
         },
         "GameScene",
         [](const Shown& s, const StoreState& after, const std::string&) {
             // Levels are held within 1..1000 on loading: -5 goes up to 1 and the largest int64_t
             // comes down to 1000.
             EXPECT_EQ(s.upgrade(0), 1);
             EXPECT_EQ(s.upgrade(1), 1000) << "the highest level a resumed run keeps";
             EXPECT_EQ(s.upgrade(5), 4);
             // The limit applies to the resumed run, while the column keeps its stored value.
             EXPECT_EQ(after.column("UPGRADE1"), INT64_MAX);
         }},
        {"coins, wave and spawn counter beyond 2^53",
         [](const std::string& f) {
             sql(f,
                 "update GRDTBLE set COIN = 1152921504606846976, STAGE = 9007199254740993,"
                 " SPAWNCNT = 9223372036854775807");
         },
         "GameScene",
         [](const Shown& s, const StoreState&, const std::string&) {
             // The stored values are 2^60 for coins, 2^53 + 1 for the wave and the largest int64_t
             // for spawns, and all three come down to 2^53.
             EXPECT_EQ(s.num("coin"), kTwo53);
             EXPECT_EQ(s.num("stageNum"), kTwo53);
             EXPECT_EQ(s.num("diceSpawnCnt"), kTwo53);
             EXPECT_EQ(s.die(2), "3/3");
         }},
        {"negative coins and wave",
         [](const std::string& f) { sql(f, "update GRDTBLE set COIN = -40, STAGE = -3"); }, "GameScene",
         [](const Shown& s, const StoreState&, const std::string&) {
             // The lower limits differ: coins may be 0, but waves count from 1.
             EXPECT_EQ(s.num("coin"), 0);
             EXPECT_EQ(s.num("stageNum"), 1);
         }},
        {"settings other than 0 or 1",
         [](const std::string& f) {
             sql(f,
                 "update JINGUENMAN set DATA = 7 where ID = 1; update JINGUENMAN set DATA = -3 where ID = 7;"
                 "update JINGUENMAN set DATA = 99 where ID = 11; update JINGUENMAN set DATA = 100000 where "
                 "ID = 8");
         },
         "GameScene",
         [](const Shown& s, const StoreState& after, const std::string&) {
             expectSavedRun(s);
             EXPECT_TRUE(s.game["isMute"].boolean) << "non-zero means muted";
             // Odd values are interpreted on reading and not rewritten, so 7 and 100000 are still
             // in the file.
             EXPECT_EQ(after.setting(1), 7);
             EXPECT_EQ(after.setting(8), 100000);
         }},
        {"text where numbers belong",
         [](const std::string& f) { sql(f, "update GRDTBLE set COIN = 'lots'"); }, "GameScene",
         [](const Shown& s, const StoreState&, const std::string&) {
             // SQLite turns text without leading digits into 0 when it is read as an integer. The
             // damage stays in that one column.
             EXPECT_EQ(s.num("coin"), 0);
             EXPECT_EQ(s.num("stageNum"), 7);
             EXPECT_EQ(s.die(3), "5/1");
         }},
        {"the saved run's row missing", [](const std::string& f) { sql(f, "delete from GRDTBLE"); },
         "MenuScene",
         [](const Shown&, const StoreState& after, const std::string&) {
             // The saved run had 0 here. Without its row there is nothing to resume, so the
             // setting must change to 1, and a new row starting at wave 1 takes the old one's
             // place.
             EXPECT_EQ(after.setting(3), 1) << "a new run comes next, not an empty board";
             EXPECT_EQ(after.setting(4), 12) << "the best wave is kept";
             EXPECT_EQ(after.setting(1), 1);
             ASSERT_TRUE(after.hasRecord);
             EXPECT_EQ(after.column("STAGE"), 1);
         }},
        {"the settings table missing", [](const std::string& f) { sql(f, "drop table JINGUENMAN"); },
         "MenuScene",
         [](const Shown&, const StoreState& after, const std::string&) {
             expectFreshStore(after);
             // The row survives but is not resumed: the rebuilt settings say that no run is in
             // progress, hence the menu.
             EXPECT_EQ(after.column("STAGE"), 7) << "the saved run's row is kept";
             EXPECT_EQ(after.column("DICE2LEVEL"), 3);
         }},
        {"the run-in-progress setting missing",
         [](const std::string& f) { sql(f, "delete from JINGUENMAN where ID = 3"); }, "MenuScene",
         [](const Shown&, const StoreState& after, const std::string&) {
             // The initial value 1 means no run in progress, so the launch ends in the menu
             // although the row still holds its 340 coins.
             EXPECT_EQ(after.setting(3), 1) << "the row is back with its initial value";
             EXPECT_EQ(after.setting(4), 12);
             EXPECT_EQ(after.column("COIN"), 340);
         }},
        {"later settings missing",
         [](const std::string& f) { sql(f, "delete from JINGUENMAN where ID in (8, 10, 11)"); }, "GameScene",
         [](const Shown& s, const StoreState& after, const std::string&) {
             expectSavedRun(s);
             EXPECT_EQ(after.setting(11), 1);
             EXPECT_EQ(after.setting(10), 1);
             // The optional must hold a value before it is dereferenced. The value itself is not
             // fixed, just its range of 0..60.
             ASSERT_TRUE(after.setting(8).has_value());
             EXPECT_TRUE(*after.setting(8) >= 0 && *after.setting(8) <= 60);
         }},
        {"an upgrade column missing",
         [](const std::string& f) { sql(f, "alter table GRDTBLE drop column UPGRADE3"); }, "GameScene",
         [](const Shown& s, const StoreState& after, const std::string&) {
             expectSavedRun(s);
             // The column comes back holding 0, and loading raises that to the lowest level, 1.
             // Dump and file therefore differ on purpose.
             EXPECT_EQ(s.upgrade(3), 1);
             EXPECT_EQ(after.column("UPGRADE3"), 0) << "the column is back, so full saves work again";
         }},
        {"an empty file", [](const std::string& f) { truncateTo(f, 0); }, "MenuScene",
         [](const Shown&, const StoreState& after, const std::string&) { expectFreshStore(after); }},
        {"cut short inside the header", [](const std::string& f) { truncateTo(f, 60); }, "MenuScene",
         [](const Shown&, const StoreState& after, const std::string& dir) {
             // Sixty bytes is less than SQLite's 100-byte header, so the file cannot be read. The
             // empty file in the case before is different: SQLite accepts zero bytes as a new
             // database, and that case expects no set-aside copy.
             expectSetAside(dir);
             expectFreshStore(after);
         }},
        {"cut short after the tables' pages", [](const std::string& f) { truncateTo(f, 16384); }, "GameScene",
         [](const Shown& s, const StoreState& after, const std::string& dir) {
             // 16384 bytes are four pages of 4096. The cases below damage the settings at the
             // second page and the run at the fourth, so both tables are still there and can be
             // copied into a new store.
             expectSetAside(dir);
             expectSavedRun(s);
             EXPECT_EQ(after.setting(4), 12) << "the settings are carried over";
         }},
        {"not a database at all",
         [](const std::string& f) {
             std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(3000, 'x');
         },
         "MenuScene",
         [](const Shown&, const StoreState& after, const std::string& dir) {
             // There is nothing to carry over from 3000 letters, so the result is simply a new
             // store.
             expectSetAside(dir);
             expectFreshStore(after);
         }},
        {"the settings' page overwritten",
         [](const std::string& f) { overwrite(f, 4096 + 8, std::string(600, '\xA5')); }, "MenuScene",
         [](const Shown&, const StoreState& after, const std::string& dir) {
             // The patch starts 8 bytes into the page, after the page header, so the damage sits
             // in the page's contents. The settings are lost and start afresh.
             expectSetAside(dir);
             expectFreshStore(after);
             // Tables are rescued one by one, so losing the settings does not cost the run's row.
             // It is still not resumed, because setting 3 is back at 1.
             EXPECT_EQ(after.column("STAGE"), 7) << "the saved run's row is carried over";
             EXPECT_EQ(after.column("DICE1COLORTYPE"), 2);
             EXPECT_EQ(after.column("UPGRADE5"), 4);
         }},
        {"the saved run's page overwritten",
         [](const std::string& f) { overwrite(f, 3 * 4096 + 8, std::string(600, '\xA5')); }, "MenuScene",
         [](const Shown&, const StoreState& after, const std::string& dir) {
             expectSetAside(dir);
             // The rescued settings said 0, a run in progress, but that run's row is gone.
             // Carrying the 0 over unchanged would resume an empty board.
             EXPECT_EQ(after.setting(3), 1) << "a new run comes next, not an empty board";
             EXPECT_EQ(after.setting(4), 12) << "the settings are carried over";
             EXPECT_EQ(after.setting(1), 1);
         }},
        {"an index that lost rows of its table (a fuzzer's finding)",
         [](const std::string& f) {
             // The whole seeded store is replaced here, so the values of kSavedRun do not apply to
             // this case.
             fs::copy_file(std::string(TALVEX_SOURCE_DIR) + "/fuzz/corpus/store/index-missing-rows.sqlite", f,
                           fs::copy_options::overwrite_existing);
         },
         "GameScene",
         [](const Shown&, const StoreState& after, const std::string& dir) {
             expectSetAside(dir);
             // Carried over from a version 4 file, then brought up to date.
             EXPECT_EQ(after.setting(6), 5) << "the settings are carried over";
             // An index that disagrees with its table can make an update and a later lookup miss
             // each other. Writing through SQL and reading back with a new StoreState shows that
             // the rebuilt store has no such split.
             sql(dir + "/UserData.sqlite", "update JINGUENMAN set DATA = 4242 where ID = 4");
             EXPECT_EQ(StoreState(StoreState::read(dir + "/UserData.sqlite")).setting(4), 4242)
                 << "a setting written after the launch reads back";
         }},
    };
    return all;
}

class DamagedFileTest : public testing::TestWithParam<size_t> {
protected:
    // A real launch of 0.1 seconds creates the store, and the script then puts the saved run into
    // it. Doing this once for the suite spares each case a second launch. The script needs the
    // tables to exist, so the exit status is checked first.
    static void SetUpTestSuite() {
        base = new TempDir();
        RunResult r = runTalvex(
            {"--headless", "--data", base->file("data"), "--seed", "4", "--seconds", "0.1"}, base->path());
        ASSERT_EQ(r.status, 0) << r.err;
        sql(base->file("data") + "/UserData.sqlite", kSavedRun);
    }
    static void TearDownTestSuite() {
        delete base;
        base = nullptr;
    }
    // `base` is shared by all cases and must stay undamaged, so they work on copies in their own
    // `dir`.
    static TempDir* base;
    TempDir dir;
};

TempDir* DamagedFileTest::base = nullptr;

// Copies the saved run, damages the copy, launches the game on it and then checks in two stages:
// first the limits that hold for every case, then the outcome the case names.
TEST_P(DamagedFileTest, TheGameStartsAndPlaysWithSaneValues) {
    ASSERT_NE(base, nullptr);
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    const std::string data = dir.file("data");
    fs::copy(base->file("data"), data, fs::copy_options::recursive);
    c.damage(data + "/UserData.sqlite");
    // A fatal failure inside `damage` ends that helper alone. Without this line the game would be
    // launched on a store that was not damaged as intended.
    if (HasFatalFailure()) return;

    // Three seconds take the game past its splash. The last argument limits the launch itself, so
    // a hang is reported as such instead of blocking the suite.
    RunResult r = runTalvex(
        {"--headless", "--data", data, "--seed", "4", "--seconds", "3", "--dump", dir.file("d.json")},
        dir.path(), 60);
    ASSERT_FALSE(r.timedOut) << "the launch hangs";
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
    Json dump;
    std::string error;
    ASSERT_TRUE(JsonReader::parse(dir.read("d.json"), dump, error)) << error;
    Shown shown{dump["scene"].string, dump["game"], dump["board"]};
    EXPECT_EQ(shown.scene, c.scene);
    // In the menu there may be no dice, and then this loop checks nothing. The upgrade levels
    // below must be at least 1 in either scene.
    for (const Json& d : shown.board.items) {
        EXPECT_TRUE(d["color"].number >= 0 && d["color"].number <= 5) << "cell " << d["cell"].number;
        EXPECT_TRUE(d["pips"].number >= 1 && d["pips"].number <= 7) << "cell " << d["cell"].number;
    }
    for (int u = 0; u < 6; ++u) EXPECT_GE(shown.upgrade(u), 1);
    // The store is read after the process has ended, so it shows what the launch left behind. The
    // cases that look for the set-aside copy need the directory.
    c.check(shown, StoreState(StoreState::read(data + "/UserData.sqlite")), data);
}

// Range excludes its end, so the indices run from 0 to size - 1.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, testing::Range<size_t>(0, cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             // Google Test allows just letters, digits and underscores in these
                             // names, while the case names contain spaces and apostrophes.
                             return CaseName::clean(cases()[info.param].name);
                         });

}  // namespace
