// The store's set-up on a brand-new file (no file yet, or one of no bytes) runs as one transaction.
// These tests hold it to what that must mean:
// - it leaves exactly what the step-by-step preparation of an older file leaves (same schema, same
//   rows in the same order, same values, "HIDDEN" drawn from the same random sequence);
// - a set-up killed before any operation that touches the disk (SIGKILL-like: the process ends on the
//   spot) leaves either no store at all or the whole one, and the next launch completes it;
// - a set-up during which the disk starts refusing every write leaves no store, and the next launch
//   with a working disk completes it.
// The kills and failures come from a VFS that numbers SQLite's disk operations (FaultyVfs.h), so
// every instant between two operations is tried, not a random few.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "store/FaultyVfs.h"
#include "store/StoreSql.h"
#include "store/StoreTestFixture.h"

namespace {

namespace fs = std::filesystem;

using Contents = std::vector<std::string>;

// Everything of a store file that SQLite, the game or a tool can tell apart (apart from page
// numbers): file settings, the schema in creation order, and every row of both tables in row order.
Contents contentsOf(const std::string& path) {
    Contents out;
    RawDb raw(path);
    const char* const queries[] = {
        "PRAGMA integrity_check",
        "PRAGMA page_size",
        "PRAGMA encoding",
        "PRAGMA user_version",
        "PRAGMA application_id",
        "PRAGMA auto_vacuum",
        "select type, name, tbl_name, sql from sqlite_master order by rowid",
    };
    auto add = [&](const std::string& query) {
        for (const auto& row : raw.rows(query)) {
            std::string line = query + " :";
            for (const std::string& column : row) line += " " + column;
            out.push_back(line);
        }
    };
    for (const char* query : queries) add(query);
    for (const char* table : {UserData::kSystemTable, UserData::kGameRecordTable}) {
        if (raw.value(std::string("select count(*) from sqlite_master where name = '") + table + "'") == 0) {
            out.push_back(std::string("no table ") + table);
        } else {
            add(std::string("select rowid, * from ") + table + " order by rowid");
        }
    }
    return out;
}

std::string joined(const Contents& contents) {
    std::string text;
    for (const std::string& line : contents) text += "\n  " + line;
    return text;
}

// Schema objects in the file as the next launch finds it (SQLite rolls back a write a kill cut
// short when it opens the file); 0 for no file, -1 for one that SQLite cannot open.
int64_t objectsIn(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return 0;
    sqlite3* db = nullptr;
    int64_t objects = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from sqlite_master", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            objects = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return objects;
}

// "none" (no usable store: the next launch creates it), "whole" (exactly the reference), or what
// else the file holds.
std::string outcome(const std::string& path, const Contents& whole) {
    const int64_t objects = objectsIn(path);
    if (objects == 0) return "none";
    if (objects < 0) return "a file SQLite cannot open";
    const Contents found = contentsOf(path);
    return found == whole ? "whole" : "a part of the store:" + joined(found);
}

constexpr uint32_t kSeed = 5;

class FreshStoreTest : public StoreTest {
protected:
    // The store a launch creates in a brand-new folder with the random generator at kSeed.
    Contents reference() {
        TempWritableDir fresh;
        eng::Random::seed(kSeed);
        launch();
        return contentsOf(fresh.databaseFile());
    }
};

// Files as earlier versions left them, or as nothing left them yet.
struct Shape {
    const char* name;
    std::function<void(const std::string& path)> make;
};

std::string systemRows(int lastId, int64_t version) {
    std::string sql = StoreSql::systemTableCreate();
    for (int id = 1; id <= lastId; ++id) {
        if (const StoreSql::SystemRow* row = StoreSql::systemRow(id)) {
            StoreSql::SystemRow r = *row;
            if (std::string(r.name) == UserData::kVersion) r.initial = version;
            sql += StoreSql::systemRowInsert(r);
        }
    }
    return sql;
}

const Shape kShapes[] = {
    {"no file", [](const std::string&) {}},
    {"a file of no bytes", [](const std::string& path) { std::ofstream(path, std::ios::binary); }},
    // The step-by-step path from here on: these files are not brand-new.
    {"a database without tables",
     [](const std::string& path) { RawDb(path).exec("create table x(a); drop table x;"); }},
    {"settings rows 1 to 4 (before the version row)",
     [](const std::string& path) { RawDb(path).exec(systemRows(4, 0)); }},
    {"a version 1 store at its initial values",
     [](const std::string& path) { RawDb(path).exec(systemRows(6, 1)); }},
};

TEST_F(FreshStoreTest, ANewFileHoldsExactlyWhatTheStepByStepPreparationLeaves) {
    for (uint32_t seed : {kSeed, 1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Contents first;
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            TempWritableDir own;
            shape.make(own.databaseFile());
            eng::Random::seed(seed);
            launch();
            const Contents made = contentsOf(own.databaseFile());
            ASSERT_FALSE(made.empty());
            EXPECT_EQ(made.front(), "PRAGMA integrity_check : ok");
            if (first.empty()) {
                first = made;
            } else {
                EXPECT_EQ(made, first)
                    << "this file:" << joined(made) << "\na brand-new one:" << joined(first);
            }
            EXPECT_EQ(store->getSystemData(UserData::kVersion), 5);
            // A launch on the finished store changes nothing.
            launch();
            EXPECT_EQ(contentsOf(own.databaseFile()), made);
        }
    }
}

TEST_F(FreshStoreTest, ASetUpKilledAtAnyInstantLeavesNoStoreOrTheWholeOne) {
    const Contents whole = reference();
    bool finished = false;
    int kills = 0, leftNone = 0, leftWhole = 0;
    for (int at = 0; at < 1000 && !finished; ++at) {
        SCOPED_TRACE("killed before disk operation " + std::to_string(at));
        TempWritableDir own;
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            FaultyVfs vfs(FaultyVfs::Mode::Kill, at);
            eng::Random::seed(kSeed);
            launch();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        finished = WEXITSTATUS(status) == 0;
        if (!finished) {
            ASSERT_EQ(WEXITSTATUS(status), FaultyVfs::kKilledStatus);
            ++kills;
        }
        const std::string left = outcome(own.databaseFile(), whole);
        if (finished) {
            EXPECT_EQ(left, "whole");
        } else {
            EXPECT_TRUE(left == "none" || left == "whole") << "the kill left " << left;
            leftNone += left == "none";
            leftWhole += left == "whole";
        }
        // The next launch completes the store, and exactly as an uninterrupted one.
        eng::Random::seed(kSeed);
        launch();
        EXPECT_EQ(contentsOf(own.databaseFile()), whole);
        EXPECT_FALSE(fs::exists(own.databaseFile() + ".damaged")) << "nothing is set aside";
    }
    EXPECT_TRUE(finished) << "the set-up never ran to its end";
    EXPECT_GT(kills, 3) << "the set-up made too few disk operations to be killed between them";
    std::cout << "[ kills    ] " << kills << " kills, " << leftNone << " left no store, " << leftWhole
              << " the whole one\n";
}

TEST_F(FreshStoreTest, ASetUpOnADiskThatStartsFailingLeavesNoStoreAndTheNextLaunchCompletesIt) {
    const Contents whole = reference();
    bool finished = false;
    for (int at = 0; at < 1000 && !finished; ++at) {
        SCOPED_TRACE("every disk operation fails from operation " + std::to_string(at));
        TempWritableDir own;
        int failures = 0;
        {
            FaultyVfs vfs(FaultyVfs::Mode::Fail, at);
            eng::Random::seed(kSeed);
            launch();
            failures = vfs.failures();
            // The store keeps answering, with the initial values when nothing could be stored.
            EXPECT_EQ(store->getSystemData(UserData::kBestStage), 0);
        }
        finished = failures == 0;
        const std::string left = outcome(own.databaseFile(), whole);
        if (finished) {
            EXPECT_EQ(left, "whole");
        } else {
            EXPECT_TRUE(left == "none" || left == "whole") << "the failed set-up left " << left;
        }
        eng::Random::seed(kSeed);
        launch();
        EXPECT_EQ(contentsOf(own.databaseFile()), whole);
        store->setSystemDataTable(UserData::kBestStage, 12);
        EXPECT_EQ(store->getSystemData(UserData::kBestStage), 12) << "the completed store takes writes";
    }
    EXPECT_TRUE(finished);
}

}  // namespace
