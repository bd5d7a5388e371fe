#include "store/UserData.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/NoLinkFile.h"
#include "engine/core/Random.h"
#include "engine/runlog/Checksum.h"
#include "model/GameData.h"
#include "store/RunLogHooks.h"
#include "store/RunLogSource.h"
#include "store/StoreJournal.h"
#include "store/StoreRepair.h"
#include "store/StoreSql.h"

namespace {

// Contents versions of the system table; each step adds the rows of one version.
constexpr int64_t kVersionFirst = 1;
constexpr int64_t kVersionHidden = 2;
constexpr int64_t kVersionRateUs = 3;
constexpr int64_t kVersionSuperSpeed = 4;
constexpr int64_t kVersionElementMark = 5;
// The version a new file is created at: the last step's. A new step must raise it, since a new file
// gets the rows of every step at once (freshStoreSql) instead of passing through the steps.
constexpr int64_t kVersionCurrent = kVersionElementMark;

// A connection waits this long for another one (a backup tool, the sqlite3 shell) to let go of the
// file before a statement fails with "database is locked".
constexpr int kBusyTimeoutMs = 3000;

// EXTRA, not SQLite's default FULL: a commit ends by deleting the rollback journal, and only EXTRA syncs
// the folder after that delete. Without it a power cut soon after a save can bring the journal back,
// and the next launch rolls the saved commit back. One more folder sync per save.
constexpr const char* kExtraSyncPragma = "PRAGMA synchronous=EXTRA;";
constexpr const char* kFullSyncPragma = "PRAGMA synchronous=FULL;";

// The name SQLite gives the rollback journal beside the store.
constexpr const char* kJournalSuffix = "-journal";

// Room for the longest name the store gives a file beside it ("UserData.sqlite.damaged-12-journal").
constexpr size_t kNameRoom = 40;

// The last failure's message, for the launch's fatal line.
std::string& lastSqlError() {
    static std::string text;
    return text;
}

// The last failure of a write, which says why a store could not be made (a full disk).
std::string& lastWriteError() {
    static std::string text;
    return text;
}

void logSqlError(const char* message) {
    eng::log("SQL error: %s", message);
    lastSqlError() = message;
}

// A failed statement that does not mean a lost save: the launch's inserts of rows that exist fail so
// on every launch but the first.
bool isLostWrite(int rc) { return (rc & 0xff) != SQLITE_CONSTRAINT; }

// Runs a control statement (BEGIN, COMMIT, ROLLBACK) and logs only its failure.
bool execControl(sqlite3* db, const char* sql) {
    if (db == nullptr) return false;
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    logSqlError(error != nullptr ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return false;
}

void rollbackIfOpen(sqlite3* db) {
    if (db != nullptr && sqlite3_get_autocommit(db) == 0) execControl(db, "ROLLBACK;");
}

// Steps through the rows of a one-column query keeping the last value; false when there was none.
// `failed`, when given, tells a query that could not run (locked, unreadable) from one without a row.
bool selectLast(sqlite3* db, const std::string& sql, int64_t& value, bool* failed = nullptr) {
    if (failed != nullptr) *failed = db == nullptr;
    if (db == nullptr) return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        logSqlError(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        if (failed != nullptr) *failed = true;
        return false;
    }
    bool found = false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
        found = true;
    }
    if (rc != SQLITE_DONE) {
        logSqlError(sqlite3_errmsg(db));
        if (failed != nullptr) *failed = true;
    }
    sqlite3_finalize(stmt);
    return found;
}

// Everything the step-by-step preparation (UserData::runVersionSteps and
// UserData::generateGameRecordDataTable) leaves in a new file, as one text: the settings table
// with every row at the value the version steps end on (the current version, "HIDDEN" drawn once),
// then the saved-run table and its row. Same texts, same order, so the file holds the same.
std::string freshStoreSql(int64_t hidden) {
    std::string sql = StoreSql::systemTableCreate();
    int count = 0;
    const StoreSql::SystemRow* rows = StoreSql::systemRows(count);
    for (int i = 0; i < count; ++i) {
        StoreSql::SystemRow row = rows[i];
        if (std::strcmp(row.name, UserData::kVersion) == 0) row.initial = kVersionCurrent;
        if (std::strcmp(row.name, UserData::kHidden) == 0) row.initial = hidden;
        sql += StoreSql::systemRowInsert(row);
    }
    return sql + StoreSql::recordTableCreate() + StoreSql::recordRowInsert();
}

}  // namespace

UserData::UserData() {
    // No allocation statistics: keeping them takes a global lock on every allocation, some fifty
    // thousand a run, and nothing reads them. Refused, harmlessly, once SQLite is already in use.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    GameData::setStoredSwitchesReader([] {
        UserData* store = getInstance();
        return GameData::StoredSwitches{store->getSystemData(kMute) != 0,
                                        store->getSystemData(kElementMark) != 0};
    });
}

// --- batches ---

UserData::Transaction::Transaction() { UserData::getInstance()->beginBatch(); }

UserData::Transaction::~Transaction() {
    if (!ended) UserData::getInstance()->commitBatch();
}

void UserData::Transaction::rollback() {
    if (ended) return;
    ended = true;
    UserData::getInstance()->rollbackBatch();
}

void UserData::beginBatch() {
    if (batchDepth++ > 0) return;
    batchFailed = false;
    batchRollback = false;
    batchDb = sqlistOpen();
    if (losesTransaction() || !execControl(batchDb, "BEGIN;")) {
        batchFailed = true;
        writeOutcome(false);
    }
    batchChangesAtBegin = batchDb != nullptr ? sqlite3_total_changes64(batchDb) : 0;
}

bool UserData::commitBatch() {
    if (batchDepth == 0) return false;
    if (--batchDepth > 0) return !batchFailed && !batchRollback;
    sqlite3* db = batchDb;
    bool committed = false;
    if (batchFailed || batchRollback) {
        rollbackIfOpen(db);
    } else {
        committed = logSource != nullptr ? commitLogged(db, batchChangesAtBegin) : execControl(db, "COMMIT;");
        if (committed) {
            StoreJournal::recordCommit(db);
        } else {
            rollbackIfOpen(db);
        }
        writeOutcome(committed);
    }
    // A rollback the game chose is no loss.
    if (batchFailed || (!committed && !batchRollback)) noteLost();
    batchDb = nullptr;
    sqlistClose(db);
    return committed;
}

void UserData::rollbackBatch() {
    batchRollback = true;
    commitBatch();
}

// --- connection and execution ---

std::string UserData::databasePath() { return eng::Files::writableDir() + kFileName; }

sqlite3* UserData::sqlistOpen() {
    if (batchDb != nullptr) return batchDb;
    const std::string path = databasePath();
    if (const std::string refused = eng::NoLinkFile::refusal(path); !refused.empty()) {
        reportOpenFailure(refused.c_str());
        return nullptr;
    }
    if (journalRefused(path + kJournalSuffix)) return nullptr;
    sqlite3* db = nullptr;
    // NOFOLLOW: a link that appears at the store's name after the look above is refused all the same.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(openPath().c_str(), &db, flags, nullptr) != SQLITE_OK) {
        reportOpenFailure(db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    eng::log("Opened database successfully");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const bool extra = durability == Durability::Extra;
    sqlite3_exec(db, extra ? kExtraSyncPragma : kFullSyncPragma, nullptr, nullptr, nullptr);
    return db;
}

// A link at the journal's name would take the store's next commit into another file, and SQLite would
// refuse it only as "unable to open database file", reads included. The connection is not opened; the
// writes it would have made are lost, which the player is shown, and the log names the file once.
bool UserData::journalRefused(const std::string& journal) {
    std::string refused = eng::NoLinkFile::refusal(journal);
    if (refused.empty()) {
        loggedRefusal.clear();
        return false;
    }
    failureCause = std::filesystem::path(journal).filename().string() + " is a link; remove it";
    refused = "the store's journal " + refused + "; nothing is saved until it is gone";
    lastSqlError() = refused;
    lastWriteError() = refused;
    if (refused != loggedRefusal) eng::log("store: %s", refused.c_str());
    loggedRefusal = refused;
    return true;
}

// The store's path through the data folder's own path, links in it resolved, so that NOFOLLOW looks
// only at the store's name: a data folder that is itself a link is the player's choice.
std::string UserData::openPath() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(eng::Files::writableDir(), ec);
    return ec ? databasePath() : (folder / kFileName).string();
}

void UserData::setOpenFailureHandler(std::function<void(const std::string&)> handler) {
    openFailureHandler = std::move(handler);
}

void UserData::reportOpenFailure(const char* cause) {
    lastSqlError() = cause;
    lastWriteError() = cause;
    if (!openFailureText.empty()) return;
    openFailureText = std::string("Can't open database: ") + cause;
    if (openFailureHandler) openFailureHandler(openFailureText);
}

void UserData::sqlistClose(sqlite3* db) {
    if (db == nullptr || db == batchDb) return;
    // Rows written on this connection are in the file once it closes: a backend that keeps the
    // writable directory in memory saves it now.
    const bool wrote = sqlite3_total_changes(db) > 0;
    sqlite3_close(db);
    if (wrote) eng::Files::writableChanged();
}

bool UserData::sqliteDataExec(sqlite3* db, const std::string& sql,
                              int (*callback)(void*, int, char**, char**), void* argument) {
    const bool inBatch = batchDb != nullptr && db == batchDb;
    if (inBatch && batchFailed) {
        logSqlError("skipped: an earlier write of this batch failed");
        return false;
    }
    // A write outside a batch is a transaction of its own.
    const bool own = batchDepth == 0;
    if (own && losesTransaction()) {
        writeOutcome(false);
        noteLost();
        return false;
    }
    if (db == nullptr) {
        // The file could not be opened (reported already): the write is lost.
        writeOutcome(false);
        if (own) noteLost();
        return false;
    }
    // Outside a batch the text is its own transaction; the line break ends a trailing comment. With a
    // log source the commit waits for the log's bytes.
    const bool logged = !inBatch && logSource != nullptr;
    const std::string text = inBatch ? sql : "BEGIN;" + sql + (logged ? "\n;" : "\n;COMMIT;");
    const int64_t changesBefore = sqlite3_total_changes64(db);
    char* error = nullptr;
    int rc = sqlite3_exec(db, text.c_str(), callback, argument, &error);
    if (rc == SQLITE_OK && logged) rc = commitLogged(db, changesBefore) ? SQLITE_OK : SQLITE_IOERR;
    if (rc == SQLITE_OK) {
        eng::log("sql successfully");
        if (!inBatch) {
            StoreJournal::recordCommit(db);
            writeOutcome(true);
        }
        return true;
    }
    logSqlError(error != nullptr ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    if (isLostWrite(rc)) {
        lastWriteError() = lastSqlError();
        writeOutcome(false);
        if (own) noteLost();
    }
    if (inBatch) {
        batchFailed = true;
    } else {
        rollbackIfOpen(db);
    }
    return false;
}

bool UserData::commitLogged(sqlite3* db, int64_t changesBefore) {
    if (sqlite3_total_changes64(db) == changesBefore) return execControl(db, "COMMIT;");
    const bool committed = appendRunLog(db) && execControl(db, "COMMIT;");
    logSource->saveEnded(committed);
    return committed;
}

bool UserData::appendRunLog(sqlite3* db) {
    const std::vector<uint8_t>* bytes = logSource->sealForSave(storeDigest(db));
    return bytes != nullptr && RunLogTable::append(db, *bytes);
}

bool UserData::losesTransaction() {
    if (logSource == nullptr || !logSource->losesTransaction()) return false;
    logSqlError("a write its run's log lost");
    lastWriteError() = lastSqlError();
    return true;
}

void UserData::noteLost() {
    if (logSource != nullptr) logSource->transactionLost();
}

uint64_t UserData::storeDigest(sqlite3* db) { return eng::fnv1a64(StoreJournal::stateLine(db)); }

std::string UserData::readRunLog(RunLogTable::Slot slot) {
    sqlite3* db = sqlistOpen();
    std::string bytes = RunLogTable::read(db, slot);
    sqlistClose(db);
    return bytes;
}

bool UserData::finishRunLog(const std::vector<uint8_t>& tail, bool best) {
    logSource = nullptr;
    Transaction batch;
    sqlite3* db = sqlistOpen();
    const bool done = RunLogTable::append(db, tail) && RunLogTable::finishRun(db, best);
    if (!done) batch.rollback();
    return done;
}

void UserData::storePrepared() {
    if (logHooks != nullptr) logHooks->storePrepared();
}

void UserData::runStarts() {
    if (logHooks != nullptr) logHooks->runStarts();
}

void UserData::runEnds() {
    if (logHooks != nullptr) logHooks->runEnds();
}

bool UserData::dropRunLog() {
    logSource = nullptr;
    Transaction batch;
    const bool done = RunLogTable::dropCurrent(sqlistOpen());
    if (!done) batch.rollback();
    return done;
}

void UserData::execAndClose(const std::string& sql) {
    sqlite3* db = sqlistOpen();
    sqliteDataExec(db, sql, nullptr, nullptr);
    sqlistClose(db);
}

// --- launch ---

std::string UserData::folderRefusal(const std::string& dir) {
    std::error_code ec;
    const std::string full = std::filesystem::absolute(dir, ec).lexically_normal().string();
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (vfs == nullptr || static_cast<int>(full.size() + 1 + kNameRoom) <= vfs->mxPathname) return "";
    return "the data folder " + dir + " has a path of " + std::to_string(full.size()) +
           " bytes; the store's files need one of at most " +
           std::to_string(vfs->mxPathname - 1 - kNameRoom) +
           " bytes (SQLite names files by paths of at most " + std::to_string(vfs->mxPathname) + " bytes)";
}

void UserData::generateSystemData() {
    freshStorePath.clear();
    // Each launch reports its own failure to open.
    openFailureText.clear();
    const std::string path = databasePath();
    // The repair's own names first: they are never the store's nor its journal's.
    StoreRepair::cleanLeftovers(path);
    // Neither the repair nor SQLite may open another program's file through a link at these names.
    if (const std::string refused = eng::NoLinkFile::refusal(path); !refused.empty()) {
        reportOpenFailure(refused.c_str());
        return;
    }
    if (journalRefused(path + kJournalSuffix)) return;
    if (!isInBatch() && isBrandNew(path) && createFreshStore()) {
        freshStorePath = path;
        return;
    }
    StoreRepair::setAsideIfDamaged(path);
    sqlite3* db = sqlistOpen();
    sqliteDataExec(db, StoreSql::systemTableCreate(), nullptr, nullptr);
    std::string inserts;
    for (int id = 1; id <= 4; ++id) inserts += StoreSql::systemRowInsert(*StoreSql::systemRow(id));
    sqliteDataExec(db, inserts, nullptr, nullptr);
    sqlistClose(db);
    runVersionSteps();
}

bool UserData::isBrandNew(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode) && info.st_size == 0;
}

// One connection, one transaction, one commit: a launch killed at any instant leaves either no store
// (SQLite rolls back what the kill cut short when the next launch opens the file, and that launch
// creates the store again) or the whole store. No integrity check nor repair: the file held nothing.
// False, the file left as it was, when it turned out to hold tables after all (another process
// prepared it first) or a statement failed; the usual preparation then runs.
bool UserData::createFreshStore() {
    sqlite3* db = sqlistOpen();
    bool created = false;
    // IMMEDIATE: no other connection can write between the look at the file and the commit.
    if (execControl(db, "BEGIN IMMEDIATE;")) {
        int64_t objects = -1;
        if (selectLast(db, "select count(*) from sqlite_master", objects) && objects == 0) {
            const std::string sql = freshStoreSql(eng::Random::intIn(0, kHiddenMax));
            char* error = nullptr;
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
                logSqlError(error != nullptr ? error : sqlite3_errmsg(db));
            } else if (execControl(db, "COMMIT;")) {
                created = true;
                eng::log("sql successfully");
                StoreJournal::recordCommit(db);
            }
            if (!created) lastWriteError() = lastSqlError();
            sqlite3_free(error);
        }
        rollbackIfOpen(db);
    }
    sqlistClose(db);
    return created;
}

void UserData::insertSystemRows(int firstId, int lastId) {
    std::string inserts;
    for (int id = firstId; id <= lastId; ++id) {
        if (const StoreSql::SystemRow* row = StoreSql::systemRow(id))
            inserts += StoreSql::systemRowInsert(*row);
    }
    execAndClose(inserts);
}

// A file written by an earlier version passes only the steps it misses, so no value is ever reset.
void UserData::runVersionSteps() {
    int64_t version = getSystemData(kVersion);
    if (version == 0) {
        insertSystemRows(6, 6);
        version = kVersionFirst;
    }
    if (version == kVersionFirst) {
        insertSystemRows(7, 8);
        setSystemDataTable(kHidden, eng::Random::intIn(0, kHiddenMax));
        setSystemDataTable(kVersion, kVersionHidden);
        version = kVersionHidden;
    }
    if (version == kVersionHidden) {
        insertSystemRows(9, 10);
        setSystemDataTable(kVersion, kVersionRateUs);
        version = kVersionRateUs;
    }
    if (version == kVersionRateUs) {
        insertSystemRows(11, 11);
        setSystemDataTable(kVersion, kVersionSuperSpeed);
        version = kVersionSuperSpeed;
    }
    if (version == kVersionSuperSpeed) {
        insertSystemRows(12, 12);
        setSystemDataTable(kVersion, kVersionElementMark);
    }
}

void UserData::generateGameRecordDataTable() {
    // A store generateSystemData() has just created whole holds the table and its row already.
    const bool justCreated = !freshStorePath.empty() && freshStorePath == databasePath();
    freshStorePath.clear();
    if (justCreated) return;
    sqlite3* db = sqlistOpen();
    if (db == nullptr) {
        // Refused or unopenable, and said so: nothing to restore through it.
        writeOutcome(false);
        return;
    }
    int64_t tables = 0;
    selectLast(db, std::string("select count(*) from sqlite_master where name = '") + kGameRecordTable + "'",
               tables);
    sqliteDataExec(db, StoreSql::recordTableCreate(), nullptr, nullptr);
    const bool rowCreated = sqliteDataExec(db, StoreSql::recordRowInsert(), nullptr, nullptr);
    sqlistClose(db);
    StoreRepair::restoreMissing(databasePath());
    // A run marked in progress whose saved row was lost from its table (an older file has no table at
    // all, and keeps its values) cannot be resumed: it would be an empty board without coins. The next
    // battle starts a new run instead.
    if (rowCreated && tables > 0 && getSystemData(kNewGame) == 0) {
        eng::log("store: the saved run is missing; the next battle starts a new run");
        setSystemDataTable(kNewGame, 1);
    }
}

// --- save health ---

void UserData::writeOutcome(bool saved) {
    if (saved) {
        failureCause.clear();
        lastWriteError().clear();
    } else {
        ++failedWrites;
    }
    setFailing(!saved, keepFailing);
}

void UserData::keptOutcome(bool kept) {
    if (!kept) ++failedWrites;
    setFailing(saveFailing, !kept);
}

void UserData::setFailing(bool writes, bool keeping) {
    const bool was = isSaveFailing();
    saveFailing = writes;
    keepFailing = keeping;
    if (!was && isSaveFailing()) ++failureRuns;
}

bool UserData::takeSaveNotice() {
    if (!isSaveFailing() || noticedRuns == failureRuns) return false;
    noticedRuns = failureRuns;
    return true;
}

bool UserData::isReady(std::string& why) {
    sqlite3* db = sqlistOpen();
    int64_t version = 0, newGame = 0;
    bool failed = false, newGameFailed = false;
    selectLast(db, StoreSql::systemSelect(getSystemDataTableId(kVersion)), version, &failed);
    selectLast(db, StoreSql::systemSelect(getSystemDataTableId(kNewGame)), newGame, &newGameFailed);
    sqlistClose(db);
    if (!failed && !newGameFailed && version == kVersionCurrent) return true;
    // Locked for longer than a connection waits, or made of nothing on a full disk.
    const std::string& cause = lastWriteError().empty() ? lastSqlError() : lastWriteError();
    why = "the store " + databasePath() + " cannot be read or made (" + cause + ")";
    return false;
}

// --- settings ---

int UserData::getSystemDataTableId(const std::string& name) const {
    int count = 0;
    const StoreSql::SystemRow* rows = StoreSql::systemRows(count);
    for (int i = 0; i < count; ++i) {
        if (name == rows[i].name) return rows[i].id;
    }
    return 0;
}

int64_t UserData::getSystemData(const std::string& name) {
    sqlite3* db = sqlistOpen();
    int64_t value = 0;
    selectLast(db, StoreSql::systemSelect(getSystemDataTableId(name)), value);
    sqlistClose(db);
    return value;
}

void UserData::setSystemDataTable(const std::string& name, int64_t value) {
    execAndClose(StoreSql::systemUpdate(getSystemDataTableId(name), value));
}

// --- the saved run ---

GameRecordData* UserData::getGameRecrodData(int slot) {
    auto* record = new GameRecordData();
    sqlite3* db = sqlistOpen();
    ProgressData* progress = record->getProgressData();
    selectLast(db, StoreSql::recordSelect(StoreSql::kStageColumn, slot), progress->stageNum);
    selectLast(db, StoreSql::recordSelect(StoreSql::kCoinColumn, slot), progress->coin);
    selectLast(db, StoreSql::recordSelect(StoreSql::kSpawnCntColumn, slot), progress->diceSpawnCnt);
    for (int i = 0; i < TransUtils::kCellCount; ++i) {
        DiceData* cell = (*record->getDiceDatas())[i];
        int64_t v = 0;
        if (selectLast(db, StoreSql::recordSelect(StoreSql::diceExistColumn(i), slot), v))
            cell->isExist = v != 0;
        if (selectLast(db, StoreSql::recordSelect(StoreSql::diceColorColumn(i), slot), v)) {
            cell->colorType = static_cast<int32_t>(v);
        }
        if (selectLast(db, StoreSql::recordSelect(StoreSql::diceLevelColumn(i), slot), v)) {
            cell->level = static_cast<int32_t>(v);
        }
    }
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        selectLast(db, StoreSql::recordSelect(StoreSql::upgradeColumn(c), slot), (*record->getUpgrade())[c]);
    }
    sqlistClose(db);
    return record;
}

void UserData::setGameRecrodData(int slot, GameRecordData* record) {
    if (record == nullptr) return;
    execAndClose(StoreSql::recordFullUpdate(slot, record));
}

void UserData::setGameRecrodDiceData(int slot, int cell, const DiceData* data) {
    assert(TransUtils::isCell(cell) && "a saved cell outside the board");
    if (data == nullptr) return;
    execAndClose(StoreSql::recordDiceUpdate(slot, cell, *data));
}

void UserData::setGameRecrodProgressData(int slot, const ProgressData* data) {
    if (data == nullptr) return;
    execAndClose(StoreSql::recordProgressUpdate(slot, *data));
}

void UserData::setGameRecrodUpgradeData(int slot, int colour) {
    if (!TransUtils::isColor(colour)) return;
    const int64_t level = GameData::getInstance()->upgradeLevel[colour]->getNum();
    execAndClose(StoreSql::recordUpdate(StoreSql::upgradeColumn(colour), level, slot));
}

void UserData::progressDataRecord(int slot) {
    const GameData* game = GameData::getInstance();
    const ProgressData progress(game->stageNum->getNum(), game->coin->getNum(), game->diceSpawnCnt->getNum());
    setGameRecrodProgressData(slot, &progress);
}

void UserData::coinDataRecord(int slot) {
    execAndClose(
        StoreSql::recordUpdate(StoreSql::kCoinColumn, GameData::getInstance()->coin->getNum(), slot));
}

void UserData::spawnCntRecord(int slot) {
    const int64_t spawnCnt = GameData::getInstance()->diceSpawnCnt->getNum();
    execAndClose(StoreSql::recordUpdate(StoreSql::kSpawnCntColumn, spawnCnt, slot));
}

void UserData::upgradeDataRecord(int slot, int colour) { setGameRecrodUpgradeData(slot, colour); }
