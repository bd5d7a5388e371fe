// The game's persistent store: one SQLite file, "UserData.sqlite" in the writable directory, with the
// named integer settings (table "JINGUENMAN") and the saved run (table "GRDTBLE", only row 0 is used).
// Launch prepares both tables and brings an older file up to date; the battle, menus and options then
// read and write through the narrow operations below. Reached through UserData::getInstance().
//
// LAUNCH. A file that does not exist yet (or is empty) is created whole in ONE transaction: both
// tables, every setting at the value the version steps would end on, the saved-run row. A launch
// killed during it leaves no store (SQLite rolls back what the kill cut short), and the next launch
// creates it again. Any other file goes step by step: a damaged one is set aside (StoreRepair),
// missing rows and columns come back, and only the version steps it misses run, so nothing it holds
// is reset.
//
// Each operation opens its own connection and closes it before returning. A failed statement is logged
// ("SQL error: ...") and the game carries on; reads of a missing table, row or name yield 0, or the
// record's initial values. A file that cannot be opened at all is reported once to the app
// (openFailure() and its handler), which stops the game; until then reads give 0 and writes are lost.
// A connection waits a while for a file another connection has locked instead of failing at once. A
// write that is lost makes the store "failing" until one succeeds, which the game shows the player.
//
// ALL-OR-NOTHING WRITES. Every write text (a full save is one statement of 84 columns) runs inside one
// transaction: a statement that fails rolls back the statements before it, so the row keeps its old values.
// To make SEVERAL writes reach the file together, group them in a UserData::Transaction:
//
//     {
//         UserData::Transaction batch;           // one connection, one transaction
//         store->setGameRecrodDiceData(0, cell, dice);
//         store->coinDataRecord(0);
//         store->spawnCntRecord(0);
//     }                                          // commits here; if any write failed, none is kept
//
// Inside a batch every operation (reads included) uses the batch's connection; after a failed write the
// remaining writes of the batch are skipped. Batches nest: only the outermost one commits. Call
// rollback() on a batch to drop its writes on purpose. UserData::beginBatch()/commitBatch() are the
// same thing without the scope guard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/SingleTon.h"
#include "store/RunLogTable.h"

struct sqlite3;
class GameRecordData;
class RunLogHooks;
class RunLogSource;
class DiceData;
class ProgressData;

class UserData : public SingleTon<UserData> {
public:
    // Setting names of the system table; any other name reads as 0 and writes nothing.
    static constexpr const char* kMute = "BBAGGGG";
    static constexpr const char* kNightMode = "NIDASDWE";
    static constexpr const char* kNewGame = "NEWGAMEMAN";
    static constexpr const char* kBestStage = "QBESTSDDA";
    // The best wave stored (and the leaderboard) never holds more than this.
    static constexpr int64_t kMaxBestWave = 7682;
    static constexpr const char* kVersion = "DATAVDSADQW";
    static constexpr const char* kOneMore = "ONEMORE";
    static constexpr const char* kHidden = "HIDDEN";
    static constexpr const char* kSimple = "SIMPLE";
    static constexpr const char* kRateRate = "RATERATE";
    static constexpr const char* kSuperSpeedOn = "SUPERSPEEDON";
    // Non-zero: every die shows a mark of its element. A file without the row reads as off.
    static constexpr const char* kElementMark = "ELEMENTMARK";

    static constexpr const char* kFileName = "UserData.sqlite";
    static constexpr const char* kSystemTable = "JINGUENMAN";
    static constexpr const char* kGameRecordTable = "GRDTBLE";
    // The one slot of the saved run.
    static constexpr int kRecordSlot = 0;
    // Highest value of the stored "HIDDEN" background selector (drawn once from 0..kHiddenMax).
    static constexpr int kHiddenMax = 60;

    // Groups the writes made while it lives into one transaction on one connection; see above.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Drops every write of the batch (the outermost batch rolls back when it ends).
        void rollback();

    private:
        bool ended = false;
    };

    // Why the store cannot live in the folder `dir`: its absolute path leaves no room for the store's
    // longest file name within SQLite's limit on a file's path. Empty when it fits; nothing is made.
    static std::string folderRefusal(const std::string& dir);

    // --- launch: creates or upgrades both tables ---
    void generateSystemData();
    void generateGameRecordDataTable();

    // How far a commit goes before it returns. Extra, what the game uses: the folder is synced after
    // the journal's delete as well, so a power cut right after a save keeps it. Full: SQLite's default,
    // which earlier builds used; kept so that the power-cut test and the save benchmark can compare.
    enum class Durability { Full, Extra };
    void setDurability(Durability level) { durability = level; }

    // --- connection and execution ---
    // An open connection (the batch's while a batch runs); null when the file cannot be opened.
    sqlite3* sqlistOpen();
    // "Can't open database: CAUSE" from the first connection that could not be opened; empty before.
    const std::string& openFailure() const { return openFailureText; }
    // Called once, with openFailure(), when a connection first cannot be opened: the app stops then,
    // since the game cannot run without its store.
    void setOpenFailureHandler(std::function<void(const std::string&)> handler);
    // Closes a connection from sqlistOpen (the batch's stays open until the batch ends).
    void sqlistClose(sqlite3* db);
    // Runs SQL text of one or more statements as one transaction; logs the outcome. True on success.
    bool sqliteDataExec(sqlite3* db, const std::string& sql, int (*callback)(void*, int, char**, char**),
                        void* argument);

    // --- settings ---
    int64_t getSystemData(const std::string& name);
    void setSystemDataTable(const std::string& name, int64_t value);
    // Row ID of a setting name; 0 (no row) for a name outside the list.
    int getSystemDataTableId(const std::string& name) const;

    // --- the saved run ---
    // A new record filled from the row; the caller owns it.
    GameRecordData* getGameRecrodData(int slot);
    void setGameRecrodData(int slot, GameRecordData* record);
    void setGameRecrodDiceData(int slot, int cell, const DiceData* data);
    void setGameRecrodProgressData(int slot, const ProgressData* data);
    // Stores the current GameData upgrade level of the colour.
    void setGameRecrodUpgradeData(int slot, int colour);
    // These store the current values of GameData.
    void progressDataRecord(int slot);
    void coinDataRecord(int slot);
    void spawnCntRecord(int slot);
    void upgradeDataRecord(int slot, int colour);

    // --- save health ---
    // From a write that fails (a full disk, a read-only or locked file) until one succeeds, and while
    // the folder's keeper has not kept the latest save.
    bool isSaveFailing() const { return saveFailing || keepFailing; }
    // Writes lost since launch (a save the keeper lost counts as one).
    int64_t getFailedWrites() const { return failedWrites; }
    // A backend that keeps the writable folder elsewhere after each write (the browser's storage)
    // reports whether it kept the latest save: a commit that reached the file is not kept until then.
    void keptOutcome(bool kept);
    // True once for each run of failed writes: the player is told once, not at every write.
    bool takeSaveNotice();
    // What the player can mend about the failing saves, as one short line, when the store knows it
    // (a link at its journal's name); empty otherwise, and again once a write succeeds.
    const std::string& saveFailureCause() const { return failureCause; }
    // After the launch's preparation: the store reads at the current version. Otherwise false with
    // the reason (the file cannot be created on a full disk, or stays locked): the game must not
    // start from reads that returned 0.
    bool isReady(std::string& why);

    // --- the run's log (RunLogTable) ---
    // While set, every write that changes the file appends the source's bytes in its own
    // transaction, after its writes; null stops it.
    void setRunLogSource(RunLogSource* source) { logSource = source; }
    std::string readRunLog(RunLogTable::Slot slot);
    // The run is over: `tail` (its last records and its end) joins its log, which is kept as the last
    // finished run's, and as the best run's for a best, in one transaction. Both this and dropping
    // the current log stop the log source first.
    bool finishRunLog(const std::vector<uint8_t>& tail, bool best);
    bool dropRunLog();
    // The digest a checkpoint holds: FNV-1a of StoreJournal::stateLine, which covers every setting
    // (ID, name, value) and every column of the saved run, and nothing else: not the run logs.
    static uint64_t storeDigest(sqlite3* db);
    // The game's word that a run begins or ends, passed to the hooks when they are set.
    void setRunLogHooks(RunLogHooks* hooks) { logHooks = hooks; }
    void storePrepared();
    void runStarts();
    void runEnds();

    // --- batches (prefer Transaction) ---
    void beginBatch();
    // Ends one level; the outermost commits, or rolls back if a write failed. True when committed.
    bool commitBatch();
    void rollbackBatch();
    bool isInBatch() const { return batchDepth > 0; }

private:
    friend class SingleTon<UserData>;
    // Installs the game state's reader of the stored switches.
    UserData();
    ~UserData() = default;

    // A file that does not exist yet or holds no byte: nothing to keep, repair or upgrade in it.
    static bool isBrandNew(const std::string& path);
    // Creates the whole store (both tables, every row at its current value) in one transaction;
    // true when committed.
    bool createFreshStore();
    void runVersionSteps();
    void insertSystemRows(int firstId, int lastId);
    void execAndClose(const std::string& sql);
    // In a write's open transaction: appends the log source's bytes; false when they were lost.
    bool appendRunLog(sqlite3* db);
    // Ends a write's open transaction, with the log's bytes when the write changed the file.
    bool commitLogged(sqlite3* db, int64_t changesBefore);
    // A transaction begins: true when the log source (a replay) has it lost, the error set as for
    // a lost write.
    bool losesTransaction();
    // The transaction that began last was lost; the log source hears of it.
    void noteLost();
    // Counts a write that reached the file or was lost.
    void writeOutcome(bool saved);
    // Sets both causes of failing; a change from saving to failing starts a new run of failures.
    void setFailing(bool writes, bool keeping);
    static std::string databasePath();
    static std::string openPath();
    // True, with the reason logged once, when a link stands at the journal's name.
    bool journalRefused(const std::string& journal);
    void reportOpenFailure(const char* cause);

    // Only set while a batch runs; otherwise every operation has its own connection.
    sqlite3* batchDb = nullptr;
    int batchDepth = 0;
    bool batchFailed = false;
    bool batchRollback = false;
    // The connection's change count when the batch began: a batch that changed nothing adds no log.
    int64_t batchChangesAtBegin = 0;
    RunLogSource* logSource = nullptr;
    RunLogHooks* logHooks = nullptr;
    bool saveFailing = false;
    bool keepFailing = false;
    int64_t failedWrites = 0;
    int failureRuns = 0;
    int noticedRuns = 0;
    // The file generateSystemData() has just created whole, so that generateGameRecordDataTable()
    // right after it has nothing to do; empty otherwise.
    std::string freshStorePath;
    std::string openFailureText;
    std::string loggedRefusal;
    std::string failureCause;
    Durability durability = Durability::Extra;
    std::function<void(const std::string&)> openFailureHandler;
};
