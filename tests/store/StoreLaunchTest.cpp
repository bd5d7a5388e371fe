/*
 * These tests drive the store's launch and judge the SQLite file it leaves by reading it over a
 * second, raw connection, so a mistake shared by the store's own reads and writes cannot hide.
 * Each test calls launch() itself, after any old, damaged or empty file it needs has been put in
 * the writable folder. The expected rows and the two CREATE texts at the top are the reference for
 * a fresh store, for the gains of an older one and for the schema. The last tests take away rows,
 * tables and finally the file, and pin what reads give then.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/StoreTestFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// One expected row of the settings table. A negative initial marks a value that is drawn, which
// the tests check by range instead of by equality.
struct SettingRow {
    int id;
    const char* name;
    int64_t initial;
};
// Every setting a store of the current version holds, with the value of a new row ("HIDDEN" is drawn).
const SettingRow kSettings[] = {{1, "BBAGGGG", 0},       {2, "NIDASDWE", 0},    {3, "NEWGAMEMAN", 1},
                                {4, "QBESTSDDA", 0},     {6, "DATAVDSADQW", 5}, {7, "ONEMORE", 0},
                                {8, "HIDDEN", -1},       {9, "SIMPLE", 0},      {10, "RATERATE", 1},
                                {11, "SUPERSPEEDON", 1}, {12, "ELEMENTMARK", 0}};

// The spacing matters: the schema test compares this text byte for byte with what the sqlite3 tool
// prints. It has no final semicolon, so users of it add their own.
const char* const kSystemCreate =
    "CREATE TABLE JINGUENMAN(ID INT PRIMARY KEY     NOT NULL,NAME           TEXT    NOT NULL,DATA            "
    "INT     NOT NULL )";

// Builds the saved run's CREATE text, also compared byte for byte. It yields 4 leading columns, 25
// dice of 3 columns, 6 upgrades and LAST: 4 + 75 + 6 + 1 = 86, the width the fresh record test
// expects.
std::string recordCreate() {
    std::string sql =
        "CREATE TABLE GRDTBLE(ID INT PRIMARY KEY     NOT NULL,STAGE              INT    NOT NULL,COIN        "
        "       "
        "INT    NOT NULL,SPAWNCNT           INT    NOT NULL,";
    for (int i = 0; i < 25; ++i) {
        const std::string n = std::to_string(i);
        sql += "DICE" + n + "EXIST INT NOT NULL,DICE" + n + "COLORTYPE INT NOT NULL,DICE" + n +
               "LEVEL INT NOT NULL,";
    }
    for (int c = 0; c < 6; ++c) sql += "UPGRADE" + std::to_string(c) + " INT NOT NULL,";
    return sql + "LAST INT NOT NULL )";
}

TEST_F(StoreTest, FreshInstallHoldsEverySettingWithItsInitialValue) {
    launch();
    RawDb raw(dir.databaseFile());
    const Rows rows = raw.rows("select ID, NAME, DATA from JINGUENMAN order by ID");
    // Rows are matched to kSettings by position, so that table must stay sorted by id. The count
    // is asserted first because the loop indexes both.
    ASSERT_EQ(rows.size(), std::size(kSettings));
    for (size_t k = 0; k < rows.size(); ++k) {
        const SettingRow& s = kSettings[k];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(rows[k][0], std::to_string(s.id));
        EXPECT_EQ(rows[k][1], s.name);
        if (s.initial >= 0) {
            EXPECT_EQ(rows[k][2], std::to_string(s.initial));
        }
        EXPECT_EQ(store->getSystemData(s.name), std::stoll(rows[k][2]));
    }
    const int64_t hidden = store->getSystemData("HIDDEN");
    EXPECT_GE(hidden, 0);
    EXPECT_LE(hidden, 60);
}

TEST_F(StoreTest, FreshInstallHoldsAnEmptySavedRun) {
    launch();
    RawDb raw(dir.databaseFile());
    const Rows rows = raw.rows("select * from GRDTBLE");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 86u);
    EXPECT_EQ(rows[0][0], "0");  // ID
    EXPECT_EQ(rows[0][1], "1");  // STAGE
    // From COIN to LAST a fresh record is all zeros; only STAGE starts at 1.
    for (size_t c = 2; c < rows[0].size(); ++c) EXPECT_EQ(rows[0][c], "0") << "column " << c;

    GameRecordData* record = store->getGameRecrodData(0);
    EXPECT_EQ(record->getProgressData()->stageNum, 1);
    EXPECT_EQ(record->getProgressData()->coin, 0);
    EXPECT_EQ(*record->getUpgrade(), std::vector<int64_t>(6, 0));
    for (const DiceData* d : *record->getDiceDatas()) EXPECT_FALSE(d->isExist);
    // The record belongs to the caller, so each test that asks for one deletes it.
    delete record;
}

TEST_F(StoreTest, TheHiddenSelectorSpreadsOverItsRange) {
    // Each fresh store draws it once, so the draws of many stores must spread over the range.
    bool seen[61] = {};
    for (int k = 0; k < 40; ++k) {
        // A new folder in each round makes launch() create a store again; in the same folder the
        // value drawn first would stay.
        TempWritableDir another;
        launch();
        const int64_t v = store->getSystemData("HIDDEN");
        // The range is asserted, not just expected, because v indexes seen, which has room for 0
        // to 60 only.
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 60);
        seen[v] = true;
    }
    int distinct = 0;
    for (bool s : seen) distinct += s ? 1 : 0;
    // 40 uniform draws from 61 values give about 29 distinct ones; a narrow or fixed draw gives few.
    EXPECT_GT(distinct, 15);
}

TEST_F(StoreTest, SecondLaunchChangesNothing) {
    launch();
    // Each value written here differs from its initial one (1 for 0, 37 for 0, 0 for 1), so a
    // second launch that rewrote the rows would show in the snapshot.
    store->setSystemDataTable("BBAGGGG", 1);
    store->setSystemDataTable("QBESTSDDA", 37);
    store->setSystemDataTable("SUPERSPEEDON", 0);
    store->coinDataRecord(0);
    RawDb raw(dir.databaseFile());
    raw.exec("update GRDTBLE set STAGE = 9, DICE3EXIST = 1 where ID = 0");
    const Rows before = raw.snapshot();

    launch();
    EXPECT_EQ(raw.snapshot(), before);
    EXPECT_EQ(store->getSystemData("DATAVDSADQW"), 5);
}

TEST_F(StoreTest, UnknownSettingNamesReadZeroAndWriteNothing) {
    launch();
    RawDb raw(dir.databaseFile());
    const Rows before = raw.snapshot();
    // Near misses of a real name: other case, a trailing space, an id given as text. The last one,
    // pasted unescaped into a quoted WHERE clause, would match every row, and the write of 5 would
    // then change the snapshot.
    for (const char* name : {"", "NOPE", "bbagggg", "BBAGGGG ", "1", "x' OR '1'='1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store->getSystemDataTableId(name), 0);
        EXPECT_EQ(store->getSystemData(name), 0);
        store->setSystemDataTable(name, 5);
    }
    EXPECT_EQ(raw.snapshot(), before);
}

TEST_F(StoreTest, SettingsRoundTripTheWholeRange) {
    launch();
    // Zero comes last, after INT64_MIN, so a lost write cannot pass for it as it could on a fresh
    // row, which already holds 0.
    for (int64_t v : {int64_t{1}, int64_t{-1}, INT64_MAX, INT64_MIN, int64_t{0}}) {
        store->setSystemDataTable("QBESTSDDA", v);
        EXPECT_EQ(store->getSystemData("QBESTSDDA"), v);
        // A neighbouring row still at 0 shows that the update touched only the named setting.
        EXPECT_EQ(store->getSystemData("BBAGGGG"), 0);
    }
}

// A file as an earlier version left it: the system table holds the rows up to that version.
void writeOldStore(const std::string& path, int64_t version, int64_t hidden) {
    RawDb raw(path);
    raw.exec(std::string(kSystemCreate) + ";");
    raw.exec(
        "INSERT INTO JINGUENMAN VALUES (1,'BBAGGGG',1); INSERT INTO JINGUENMAN VALUES (2,'NIDASDWE',1);"
        "INSERT INTO JINGUENMAN VALUES (3,'NEWGAMEMAN',0); INSERT INTO JINGUENMAN VALUES "
        "(4,'QBESTSDDA',57);");
    // The version decides which later rows follow: 2 adds ids 7 and 8, 3 adds 9 and 10, 4 adds 11.
    // The flags are set opposite to their initial values, so a launch that reset them would be
    // caught. For version 1 the hidden argument is not used.
    raw.exec("INSERT INTO JINGUENMAN VALUES (6,'DATAVDSADQW'," + std::to_string(version) + ");");
    if (version >= 2) {
        raw.exec("INSERT INTO JINGUENMAN VALUES (7,'ONEMORE',1); INSERT INTO JINGUENMAN VALUES (8,'HIDDEN'," +
                 std::to_string(hidden) + ");");
    }
    if (version >= 3) {
        raw.exec(
            "INSERT INTO JINGUENMAN VALUES (9,'SIMPLE',1); INSERT INTO JINGUENMAN VALUES (10,'RATERATE',0);");
    }
    if (version >= 4) raw.exec("INSERT INTO JINGUENMAN VALUES (11,'SUPERSPEEDON',0);");
}

TEST_F(StoreTest, AnOlderStoreGainsOnlyTheMissingRows) {
    // An older version and the ids launch must add to it. Version 3, for example, has nine rows (1
    // to 4 and 6 to 10) and gains 11 and 12, which makes the full 11.
    struct Case {
        int64_t version;
        std::vector<int> newRows;
    };
    // Version 4 is every file written before the element marks: the switch comes up off.
    const Case cases[] = {{1, {7, 8, 9, 10, 11, 12}}, {2, {9, 10, 11, 12}}, {3, {11, 12}}, {4, {12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TempWritableDir own;
        writeOldStore(own.databaseFile(), c.version, 49);
        launch();

        RawDb raw(own.databaseFile());
        EXPECT_EQ(raw.value("select count(*) from JINGUENMAN"), 11);
        EXPECT_EQ(store->getSystemData("DATAVDSADQW"), 5);
        // Values of the older version stay as they were.
        EXPECT_EQ(store->getSystemData("BBAGGGG"), 1);
        EXPECT_EQ(store->getSystemData("NIDASDWE"), 1);
        EXPECT_EQ(store->getSystemData("NEWGAMEMAN"), 0);
        EXPECT_EQ(store->getSystemData("QBESTSDDA"), 57);
        // From version 2 on the file already has its drawn value, and 49 must survive; a version 1
        // file gets a new draw, so only the range is known.
        if (c.version >= 2) {
            EXPECT_EQ(store->getSystemData("HIDDEN"), 49);
            EXPECT_EQ(store->getSystemData("ONEMORE"), 1);
        } else {
            EXPECT_GE(store->getSystemData("HIDDEN"), 0);
            EXPECT_LE(store->getSystemData("HIDDEN"), 60);
        }
        if (c.version >= 3) {
            EXPECT_EQ(store->getSystemData("SIMPLE"), 1);
            EXPECT_EQ(store->getSystemData("RATERATE"), 0);
        }
        if (c.version >= 4) {
            EXPECT_EQ(store->getSystemData("SUPERSPEEDON"), 0);
        }
        for (int id : c.newRows) {
            // The result is dereferenced without a check for the end, so every id listed in
            // newRows must exist in kSettings.
            const SettingRow& s = *std::find_if(std::begin(kSettings), std::end(kSettings),
                                                [id](const SettingRow& r) { return r.id == id; });
            if (s.initial >= 0 && id != 6) {
                EXPECT_EQ(store->getSystemData(s.name), s.initial) << s.name;
            }
        }
    }
}

TEST_F(StoreTest, TheSqliteToolReadsExactlyOurSchema) {
    if (std::system("command -v sqlite3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 command";
    launch();
    // The quotes keep a path with spaces as one shell argument.
    const std::string command = "sqlite3 '" + dir.databaseFile() + "' .schema";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string schema;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) schema.append(buffer, n);
    // A non-zero exit status of the tool fails here, before its partial output is compared.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(schema, std::string(kSystemCreate) + ";\n" + recordCreate() + ";\n");
}

TEST_F(StoreTest, ADamagedFileIsKeptAsideAndAFreshStoreTakesWrites) {
    const std::string junk(3000, 'x');
    {
        // The inner scope closes the stream, so all 3000 bytes are on disk before launch opens the
        // file.
        std::ofstream out(dir.databaseFile(), std::ios::binary);
        out << junk;
    }
    launch();
    std::ifstream aside(dir.databaseFile() + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), junk) << "the damaged bytes are kept";
    // A 1 proves that a fresh row was made, since a read that finds no row gives 0.
    EXPECT_EQ(store->getSystemData("NEWGAMEMAN"), 1);
    store->setSystemDataTable("QBESTSDDA", 3);
    EXPECT_EQ(store->getSystemData("QBESTSDDA"), 3) << "the fresh store takes writes again";
    GameRecordData* record = store->getGameRecrodData(0);
    EXPECT_EQ(record->getProgressData()->stageNum, 1);
    delete record;
}

TEST_F(StoreTest, MissingTablesAndRowsReadAsTheInitialRecord) {
    launch();
    GameRecordData* missingSlot = store->getGameRecrodData(3);
    // The values tell a missing row from a fresh one: here stage 0 and upgrade 1, where a stored
    // fresh row holds stage 1 and upgrade 0.
    EXPECT_EQ(missingSlot->getProgressData()->stageNum, 0);
    EXPECT_EQ((*missingSlot->getUpgrade())[2], 1);
    delete missingSlot;

    RawDb raw(dir.databaseFile());
    raw.exec("drop table GRDTBLE; drop table JINGUENMAN;");
    EXPECT_EQ(store->getSystemData("NEWGAMEMAN"), 0);
    GameRecordData* record = store->getGameRecrodData(0);
    EXPECT_EQ(record->getProgressData()->coin, 0);
    // The last die's level of 16 likewise comes from the record's defaults; the dropped row held
    // 0.
    EXPECT_EQ((*record->getDiceDatas())[24]->level, 16);
    delete record;
}

TEST_F(StoreTest, AFileThatCannotBeOpenedIsReportedOnceToTheAppAndNothingExits) {
    launch();
    // With 9 stored first, the 0 read later can only come from the failed open, not from an
    // initial value.
    store->setSystemDataTable(UserData::kBestStage, 9);
    std::vector<std::string> reports;
    store->setOpenFailureHandler([&reports](const std::string& why) { reports.push_back(why); });
    // A directory where the file should be cannot be opened as a database.
    ASSERT_EQ(std::remove(dir.databaseFile().c_str()), 0);
    ASSERT_EQ(mkdir(dir.databaseFile().c_str(), 0700), 0);

    EXPECT_EQ(store->getSystemData(UserData::kBestStage), 0) << "a read that cannot run gives 0";
    store->setSystemDataTable(UserData::kBestStage, 10);
    {
        // The batch ends with this scope, so its outcome is in before the checks below.
        UserData::Transaction batch;
        store->coinDataRecord(UserData::kRecordSlot);
    }
    EXPECT_TRUE(store->isSaveFailing());
    ASSERT_EQ(reports.size(), 1u) << "the app hears of it once";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(reports[0].rfind("Can't open database: ", 0), 0u) << reports[0];
    EXPECT_EQ(store->openFailure(), reports[0]);
    // The handler refers to the local vector, so it must be removed before the test returns.
    store->setOpenFailureHandler(nullptr);
}

}  // namespace
