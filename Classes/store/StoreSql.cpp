/*
 * Turns settings and saved-run values into SQL text and runs none of it; the caller hands each
 * text to SQLite. The column-name helpers serve the creation, the first insert, the selects and
 * the updates alike, so a name can't differ between them. Saved-run updates collect column and
 * value pairs in a list, which one overload of recordUpdate joins into a single statement. Nothing
 * here changes between calls, so the order matters only when the texts run: a table's creation
 * comes first, then its row, then selects and updates.
 */
#include "store/StoreSql.h"

#include "model/GameRecordData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {

// The version row starts at 1 so that a launch cut short right after inserting it resumes at the
// first step; a higher start would skip the rows which the steps in between insert. A store
// created whole overrides this value and that of kHidden.
const StoreSql::SystemRow kSystemRows[] = {
    {1, UserData::kMute, 0},          {2, UserData::kNightMode, 0},   {3, UserData::kNewGame, 1},
    {4, UserData::kBestStage, 0},     {6, UserData::kVersion, 1},     {7, UserData::kOneMore, 0},
    {8, UserData::kHidden, 0},        {9, UserData::kSimple, 0},      {10, UserData::kRateRate, 1},
    {11, UserData::kSuperSpeedOn, 1}, {12, UserData::kElementMark, 0}};

// Layout of the creation texts, kept byte for byte: existing files carry them in their schema.
const char* const kSystemColumns =
    "(ID INT PRIMARY KEY     NOT NULL,NAME           TEXT    NOT NULL,DATA            INT     NOT NULL );";
// Ends in an open comma: the cell and upgrade columns follow, and kLastColumn closes the list.
const char* const kRecordHead =
    "(ID INT PRIMARY KEY     NOT NULL,STAGE              INT    NOT NULL,COIN               INT    NOT NULL,"
    "SPAWNCNT           INT    NOT NULL,";
const char* const kIntColumn = " INT NOT NULL,";
const char* const kLastColumn = "LAST INT NOT NULL );";
// Every column of the initial row after ID and STAGE holds 0.
constexpr int kZeroColumnsAfterStage = 84;

}  // namespace

const char* const StoreSql::kStageColumn = "STAGE";
const char* const StoreSql::kCoinColumn = "COIN";
const char* const StoreSql::kSpawnCntColumn = "SPAWNCNT";

const StoreSql::SystemRow* StoreSql::systemRows(int& count) {
    count = static_cast<int>(sizeof(kSystemRows) / sizeof(kSystemRows[0]));
    return kSystemRows;
}

// Null for an ID without a row, such as 5. The launch dereferences rows 1 to 4 unchecked, so those
// must stay in the table.
const StoreSql::SystemRow* StoreSql::systemRow(int id) {
    for (const SystemRow& row : kSystemRows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

std::string StoreSql::systemTableCreate() {
    return std::string("create table IF NOT EXISTS ") + UserData::kSystemTable + kSystemColumns;
}

// A plain INSERT fails on an ID that exists, which keeps the stored value. In a text of several
// inserts the first such failure undoes them all.
std::string StoreSql::systemRowInsert(const SystemRow& row) {
    return std::string("INSERT INTO ") + UserData::kSystemTable + " (ID,NAME,DATA) VALUES (" +
           std::to_string(row.id) + ", '" + row.name + "', " + std::to_string(row.initial) + " ); ";
}

// An unknown setting name arrives here as ID 0, which matches no row, so the reader keeps its
// default of 0.
std::string StoreSql::systemSelect(int id) {
    return std::string("select DATA from ") + UserData::kSystemTable + " where ID = " + std::to_string(id);
}

std::string StoreSql::systemUpdate(int id, int64_t value) {
    return std::string("update ") + UserData::kSystemTable + " set DATA = " + std::to_string(value) +
           " where ID=" + std::to_string(id) + ";";
}

std::string StoreSql::diceExistColumn(int cell) { return "DICE" + std::to_string(cell) + "EXIST"; }

std::string StoreSql::diceColorColumn(int cell) { return "DICE" + std::to_string(cell) + "COLORTYPE"; }

std::string StoreSql::diceLevelColumn(int cell) { return "DICE" + std::to_string(cell) + "LEVEL"; }

std::string StoreSql::upgradeColumn(int colour) { return "UPGRADE" + std::to_string(colour); }

std::string StoreSql::recordTableCreate() {
    std::string sql = std::string("create table IF NOT EXISTS ") + UserData::kGameRecordTable + kRecordHead;
    for (int i = 0; i < TransUtils::kCellCount; ++i) {
        sql += diceExistColumn(i) + kIntColumn + diceColorColumn(i) + kIntColumn + diceLevelColumn(i) +
               kIntColumn;
    }
    for (int c = 0; c < TransUtils::kColorCount; ++c) sql += upgradeColumn(c) + kIntColumn;
    return sql + kLastColumn;
}

// Must fail when row 0 exists: the launch takes success to mean that the saved run was lost. With
// INSERT OR IGNORE it would succeed every time and mark a run in progress as a new game.
std::string StoreSql::recordRowInsert() {
    std::string sql = std::string("INSERT INTO ") + UserData::kGameRecordTable + " (ID,STAGE,COIN,SPAWNCNT";
    for (int i = 0; i < TransUtils::kCellCount; ++i) {
        sql.append(",")
            .append(diceExistColumn(i))
            .append(",")
            .append(diceColorColumn(i))
            .append(",")
            .append(diceLevelColumn(i));
    }
    for (int c = 0; c < TransUtils::kColorCount; ++c) sql.append(",").append(upgradeColumn(c));
    sql += ",LAST) VALUES (0, 1";
    // Writes 83 zeros and the return adds the one for LAST: 2 (COIN, SPAWNCNT) + 25 * 3 + 6 + 1 =
    // 84. Another cell or colour needs a new total, or SQLite refuses the insert.
    for (int k = 1; k < kZeroColumnsAfterStage; ++k) sql += ",0";
    return sql + ",0); ";
}

std::string StoreSql::recordSelect(const std::string& column, int slot) {
    return "select " + column + " from " + UserData::kGameRecordTable + " where ID = " + std::to_string(slot);
}

std::string StoreSql::recordUpdate(const std::string& column, int64_t value, int slot) {
    return recordUpdate({{column, value}}, slot);
}

// One statement for every column of a write: SQLite compiles an update of this 88-column row once per
// statement, so a full save as one statement costs a single compile where one per column cost 84.
std::string StoreSql::recordUpdate(const std::vector<Assignment>& columns, int slot) {
    // The list must not be empty, since "set" without an assignment is a syntax error.
    std::string sql = std::string("update ") + UserData::kGameRecordTable + " set ";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) sql += ", ";
        sql.append(columns[i].column).append(" = ").append(std::to_string(columns[i].value));
    }
    return sql + " where ID=" + std::to_string(slot) + ";";
}

// Appends without clearing, so that a full save can chain cells in one list.
void StoreSql::diceAssignments(int cell, const DiceData& data, std::vector<Assignment>& out) {
    out.push_back({diceExistColumn(cell), data.isExist ? 1 : 0});
    out.push_back({diceColorColumn(cell), data.colorType});
    out.push_back({diceLevelColumn(cell), data.level});
}

void StoreSql::progressAssignments(const ProgressData& data, std::vector<Assignment>& out) {
    out.push_back({kStageColumn, data.stageNum});
    out.push_back({kCoinColumn, data.coin});
    out.push_back({kSpawnCntColumn, data.diceSpawnCnt});
}

std::string StoreSql::recordDiceUpdate(int slot, int cell, const DiceData& data) {
    std::vector<Assignment> columns;
    diceAssignments(cell, data, columns);
    return recordUpdate(columns, slot);
}

std::string StoreSql::recordProgressUpdate(int slot, const ProgressData& data) {
    std::vector<Assignment> columns;
    progressAssignments(data, columns);
    return recordUpdate(columns, slot);
}

std::string StoreSql::recordFullUpdate(int slot, GameRecordData* record) {
    std::vector<Assignment> columns;
    if (const ProgressData* progress = record->getProgressData()) progressAssignments(*progress, columns);
    if (const std::vector<DiceData*>* cells = record->getDiceDatas()) {
        // A longer list would name columns the table lacks and fail the whole save; a shorter one
        // leaves the remaining cells as stored.
        for (int i = 0; i < static_cast<int>(cells->size()) && i < TransUtils::kCellCount; ++i) {
            // A null cell is skipped, not cleared: its three columns keep their old values.
            if (const DiceData* d = (*cells)[i]) diceAssignments(i, *d, columns);
        }
    }
    if (const std::vector<int64_t>* levels = record->getUpgrade()) {
        for (int c = 0; c < static_cast<int>(levels->size()) && c < TransUtils::kColorCount; ++c) {
            columns.push_back({upgradeColumn(c), (*levels)[c]});
        }
    }
    // An empty text runs as an empty transaction, where an update without columns would count as a
    // failed save.
    if (columns.empty()) return "";
    return recordUpdate(columns, slot);
}
