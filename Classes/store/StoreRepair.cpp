#include "store/StoreRepair.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/FileCalls.h"
#include "engine/base/Log.h"
#include "engine/base/NoLinkFile.h"
#include "engine/core/Random.h"
#include "model/TransUtils.h"
#include "store/StoreJournal.h"
#include "store/StoreSql.h"
#include "store/UserData.h"

namespace {

namespace fs = std::filesystem;

// Where the header says whose page count it vouches for; zeroed, SQLite counts the pages the file has.
constexpr std::streamoff kVersionValidForOffset = 92;
constexpr char kHeaderMagic[] = "SQLite format 3";

// Names of the repair's own files beside the store; nothing else ever has them.
constexpr const char* kReadingSuffix = ".reading";
constexpr const char* kSalvagedSuffix = ".salvaged";

std::function<void(int)>& stepHook() {
    static std::function<void(int)> hook;
    return hook;
}

int& stepCount() {
    static int count = 0;
    return count;
}

// Before each step of a repair that changes the folder: the tests' place to cut it short.
void step() {
    const int n = stepCount()++;
    if (stepHook()) stepHook()(n);
}

// Neither the store nor its journal is a link: SQLite would open, and roll back into, another file.
bool linkFree(const std::string& path) {
    for (const std::string& name : {path, path + "-journal"}) {
        if (const std::string refused = eng::NoLinkFile::refusal(name); !refused.empty()) {
            eng::log("store: %s", refused.c_str());
            return false;
        }
    }
    return true;
}

// A new file `to` (never one through a link at its name) holding `from`'s bytes, synced; with the
// header's page-count witness zeroed when `zeroWitness` (see salvage). False, and `to` removed, on
// any failure.
bool copyWhole(const std::string& from, const std::string& to, bool zeroWitness) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return false;
    if (zeroWitness && bytes.size() > 100 &&
        bytes.compare(0, sizeof kHeaderMagic, kHeaderMagic, sizeof kHeaderMagic) == 0)
        bytes.replace(static_cast<size_t>(kVersionValidForOffset), 4, 4, '\0');
    std::string error;
    const int fd = eng::NoLinkFile::open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644, error);
    if (fd < 0) {
        eng::log("store: %s", error.c_str());
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(to.c_str());
        return false;
    }
    if (eng::FileCalls::observed()) {
        eng::FileCalls::report({eng::FileCalls::Kind::Create, to});
        eng::FileCalls::report({eng::FileCalls::Kind::Write, to, "", 0, bytes});
        eng::FileCalls::report({eng::FileCalls::Kind::Sync, to});
    }
    return true;
}

// Values read from a damaged file.
struct Salvage {
    std::vector<std::pair<int, int64_t>> settings;
    std::vector<std::pair<std::string, int64_t>> record;
};

bool exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) eng::log("SQL error: %s", error != nullptr ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return ok;
}

std::vector<std::string> recordColumns() {
    std::vector<std::string> columns = {StoreSql::kStageColumn, StoreSql::kCoinColumn,
                                        StoreSql::kSpawnCntColumn};
    for (int i = 0; i < TransUtils::kCellCount; ++i) {
        columns.push_back(StoreSql::diceExistColumn(i));
        columns.push_back(StoreSql::diceColorColumn(i));
        columns.push_back(StoreSql::diceLevelColumn(i));
    }
    for (int c = 0; c < TransUtils::kColorCount; ++c) columns.push_back(StoreSql::upgradeColumn(c));
    columns.emplace_back("LAST");
    return columns;
}

// Failures that say nothing about the file's contents: it is busy, or the system is short of something.
bool isPassing(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

// Column names of a table; empty when there is no such table.
std::set<std::string> columnsOf(sqlite3* db, const std::string& table) {
    std::set<std::string> columns;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &stmt, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(stmt, 1);
            if (name != nullptr) columns.insert(reinterpret_cast<const char*>(name));
        }
    }
    sqlite3_finalize(stmt);
    return columns;
}

// A table of ours without the columns every statement names (an edited schema) takes no read nor
// write at all, so the file is as unusable as a corrupt one; other missing columns are restored.
std::string missingKeyColumns(sqlite3* db) {
    const std::set<std::string> system = columnsOf(db, UserData::kSystemTable);
    for (const char* key : {"ID", "NAME", "DATA"}) {
        if (!system.empty() && system.count(key) == 0)
            return std::string("the settings table has no column ") + key;
    }
    const std::set<std::string> record = columnsOf(db, UserData::kGameRecordTable);
    if (!record.empty() && record.count("ID") == 0) return "the saved-run table has no column ID";
    return "";
}

// Why SQLite cannot use the file as a database (corrupt, not one, a format it does not know); empty when it
// can (or when it cannot even be opened, which the store itself reports).
std::string damage(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return "";
    sqlite3* db = nullptr;
    if (!linkFree(path) || sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "";
    }
    std::string why;
    sqlite3_stmt* stmt = nullptr;
    // The full check, not the quick one: an index that has lost rows of its table passes the quick
    // check, and then lookups by ID miss settings the table still holds, so writes never read back.
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text == nullptr || std::strcmp(reinterpret_cast<const char*>(text), "ok") != 0) {
            why = text != nullptr ? reinterpret_cast<const char*>(text) : "failed integrity check";
        }
    } else if (rc != SQLITE_DONE && !isPassing(rc)) {
        why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    if (why.empty()) why = missingKeyColumns(db);
    sqlite3_close(db);
    return why;
}

std::string freeAsideName(const std::string& path) {
    std::error_code ec;
    std::string name = path + ".damaged";
    for (int n = 2; fs::exists(name, ec); ++n) name = path + ".damaged-" + std::to_string(n);
    return name;
}

// Reads what it can from a copy of the damaged file; the file itself is left exactly as it was.
// False when no copy could be made (a link at its name, a full disk).
bool salvage(const std::string& damaged, Salvage& found) {
    const std::string copy = damaged + kReadingSuffix;
    step();
    if (!copyWhole(damaged, copy, true)) return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Lets the tables that survive be read although the schema names pages that are gone.
        sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        const std::string system = std::string("select ID, DATA from ") + UserData::kSystemTable;
        if (sqlite3_prepare_v2(db, system.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const int id = sqlite3_column_int(stmt, 0);
                if (StoreSql::systemRow(id) == nullptr || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER)
                    continue;
                // A broken index can let an ID stand twice; reads keep the last row, and so does this.
                std::erase_if(found.settings, [id](const auto& s) { return s.first == id; });
                found.settings.emplace_back(id, sqlite3_column_int64(stmt, 1));
            }
        }
        sqlite3_finalize(stmt);
        // "+ID": a scan of the table's own pages, which needs no index page to have survived.
        const std::string record =
            std::string("select * from ") + UserData::kGameRecordTable + " where +ID = 0";
        const std::vector<std::string> known = recordColumns();
        if (sqlite3_prepare_v2(db, record.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const std::string name = sqlite3_column_name(stmt, c);
                if (sqlite3_column_type(stmt, c) != SQLITE_INTEGER || name == "ID") continue;
                for (const std::string& k : known) {
                    if (k == name) found.record.emplace_back(name, sqlite3_column_int64(stmt, c));
                }
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    step();
    eng::FileCalls::remove(copy);
    return true;
}

// A new store file holding the tables and the salvaged values, committed in one transaction; the
// usual preparation adds the rest. False when it could not be written whole.
bool writeSalvaged(const std::string& path, const Salvage& found) {
    eng::FileCalls::remove(path);
    eng::FileCalls::remove(path + "-journal");
    sqlite3* db = nullptr;
    if (!linkFree(path) || sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                           nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    std::string sql = "BEGIN;" + StoreSql::systemTableCreate() + StoreSql::recordTableCreate();
    for (const auto& [id, value] : found.settings) {
        sql += StoreSql::systemRowInsert({id, StoreSql::systemRow(id)->name, value});
    }
    if (!found.record.empty()) {
        sql += StoreSql::recordRowInsert();
        for (const auto& [column, value] : found.record) sql += StoreSql::recordUpdate(column, value, 0);
    }
    const bool ok = exec(db, sql + "\n;COMMIT;");
    if (!ok && sqlite3_get_autocommit(db) == 0) exec(db, "ROLLBACK;");
    sqlite3_close(db);
    return ok;
}

}  // namespace

// In an order that a kill at any step leaves the damaged file in place (the next launch repairs it
// again) or the salvaged store committed in its place: read a copy, write the salvaged store beside
// the file, copy the damaged file to its aside name, move its journal, and only then rename the
// salvaged store over it.
bool StoreRepair::setAsideIfDamaged(const std::string& path) {
    cleanLeftovers(path);
    if (!linkFree(path)) return false;
    const std::string why = damage(path);
    if (why.empty()) return false;
    Salvage found;
    if (!salvage(path, found)) {
        eng::log("store: %s is damaged (%s) and cannot be read from a copy", path.c_str(), why.c_str());
        return false;
    }
    const std::string salvaged = path + kSalvagedSuffix;
    step();
    if (!writeSalvaged(salvaged, found)) {
        eng::log("store: %s is damaged (%s) and no store can be written beside it", path.c_str(),
                 why.c_str());
        cleanLeftovers(path);
        return false;
    }
    const std::string aside = freeAsideName(path);
    std::error_code ec;
    step();
    // A copy first: the damaged file is never without a name. Not a second name (a hard link): a kill
    // before the rename below would leave the store with two names, which the next launch refuses.
    if (!copyWhole(path, aside, false)) {
        eng::log("store: %s is damaged (%s) and cannot be kept aside as %s", path.c_str(), why.c_str(),
                 aside.c_str());
        cleanLeftovers(path);
        return false;
    }
    // A journal left by a write cut short belongs to the damaged file, never to the salvaged one.
    if (fs::exists(path + "-journal", ec)) {
        step();
        eng::FileCalls::rename(path + "-journal", aside + "-journal");
    }
    step();
    if (!eng::FileCalls::rename(salvaged, path)) {
        eng::log("store: %s is damaged (%s) and the salvaged store cannot replace it: %s", path.c_str(),
                 why.c_str(), std::strerror(errno));
        cleanLeftovers(path);
        return false;
    }
    eng::FileCalls::syncFolderOf(path);
    StoreJournal::recordState(path);
    eng::log("store: %s is damaged (%s); kept as %s; %zu settings and %zu saved-run values carried over",
             path.c_str(), why.c_str(), aside.c_str(), found.settings.size(), found.record.size());
    return true;
}

namespace {

// Earlier builds gave the damaged file its aside name as a second name before renaming the salvaged
// store over it: a repair cut between the two left the store with two names, which the store now
// refuses as a hard link. That second name is the repair's own; dropping it leaves the damaged file
// under the store's name, and the repair runs again.
void dropOwnSecondName(const std::string& path, const fs::path& folder, const std::string& name) {
    struct stat store {};
    if (::lstat(path.c_str(), &store) != 0 || !S_ISREG(store.st_mode) || store.st_nlink != 2) return;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string other = it->path().filename().string();
        struct stat aside {};
        if (other.rfind(name + ".damaged", 0) != 0 || ::lstat(it->path().c_str(), &aside) != 0) continue;
        if (aside.st_dev != store.st_dev || aside.st_ino != store.st_ino) continue;
        if (eng::FileCalls::remove(it->path().string()))
            eng::log("store: %s was also named %s by a repair cut short; the repair starts again",
                     path.c_str(), other.c_str());
        return;
    }
}

}  // namespace

void StoreRepair::cleanLeftovers(const std::string& path) {
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string name = file.filename().string();
    dropOwnSecondName(path, folder, name);
    std::error_code ec;
    for (const std::string& left :
         {path + kReadingSuffix, path + kSalvagedSuffix, path + kSalvagedSuffix + "-journal"}) {
        // These names are the repair's own: a link planted at one loses its name, never the file
        // behind it, and the repair goes on with a file of its own.
        const fs::file_status kind = fs::symlink_status(left, ec);
        if (!fs::is_regular_file(kind) && !fs::is_symlink(kind)) continue;
        if (const std::string refused = eng::NoLinkFile::refusal(left); !refused.empty())
            eng::log("store: %s; the name is removed, the file behind it untouched", refused.c_str());
        eng::FileCalls::remove(left);
    }
    // Copies an earlier build read from beside the file it had set aside ("....damaged.reading").
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string other = it->path().filename().string();
        const bool oldCopy =
            other.rfind(name + ".damaged", 0) == 0 && other.size() > name.size() + 8 &&
            other.compare(other.size() - std::strlen(kReadingSuffix), std::string::npos, kReadingSuffix) == 0;
        std::error_code ignored;
        if (oldCopy && it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
}

void StoreRepair::setStepHook(std::function<void(int)> hook) {
    stepHook() = std::move(hook);
    stepCount() = 0;
}

void StoreRepair::restoreMissing(const std::string& path) {
    sqlite3* db = nullptr;
    if (!linkFree(path) || sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    std::set<int> ids;
    std::set<std::string> columns;
    sqlite3_stmt* stmt = nullptr;
    const std::string system = std::string("select ID from ") + UserData::kSystemTable;
    if (sqlite3_prepare_v2(db, system.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) ids.insert(sqlite3_column_int(stmt, 0));
    }
    sqlite3_finalize(stmt);
    columns = columnsOf(db, UserData::kGameRecordTable);

    std::string sql;
    std::vector<std::string> restored;
    int count = 0;
    const StoreSql::SystemRow* rows = StoreSql::systemRows(count);
    for (int i = 0; i < count; ++i) {
        if (ids.count(rows[i].id) != 0) continue;
        StoreSql::SystemRow row = rows[i];
        if (std::strcmp(row.name, UserData::kHidden) == 0)
            row.initial = eng::Random::intIn(0, UserData::kHiddenMax);
        sql += StoreSql::systemRowInsert(row);
        restored.push_back(std::string("store: setting ") + row.name + " was missing; it starts again at " +
                           std::to_string(row.initial));
    }
    for (const std::string& column : recordColumns()) {
        if (columns.empty() || columns.count(column) != 0) continue;
        sql += std::string("ALTER TABLE ") + UserData::kGameRecordTable + " ADD COLUMN " + column +
               " INT NOT NULL DEFAULT 0;";
        restored.push_back("store: column " + column + " of the saved run was missing; it holds 0");
    }
    if (!sql.empty()) {
        if (exec(db, "BEGIN;" + sql + "\n;COMMIT;")) {
            for (const std::string& line : restored) eng::log("%s", line.c_str());
            StoreJournal::recordCommit(db);
        } else if (sqlite3_get_autocommit(db) == 0) {
            exec(db, "ROLLBACK;");
        }
    }
    sqlite3_close(db);
}
