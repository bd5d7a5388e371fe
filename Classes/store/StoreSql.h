// The store's fixed texts: the SQL of both tables' creation, their initial rows, and every select and
// update statement that UserData runs, built from the column names of the saved-run table. Kept apart
// from UserData so that the exact texts of the file format sit in one place and UserData only runs them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GameRecordData;
class DiceData;
class ProgressData;

class StoreSql {
public:
    // One named setting of the system table with the value a new row starts with.
    struct SystemRow {
        int id;
        const char* name;
        int64_t initial;
    };
    // Every row the system table can hold, in ID order (there is no row 5, nor 0).
    static const SystemRow* systemRows(int& count);
    // The row of a setting ID, or null.
    static const SystemRow* systemRow(int id);

    // --- system table ---
    static std::string systemTableCreate();
    static std::string systemRowInsert(const SystemRow& row);
    static std::string systemSelect(int id);
    static std::string systemUpdate(int id, int64_t value);

    // --- saved-run table ---
    static std::string recordTableCreate();
    static std::string recordRowInsert();
    static std::string recordSelect(const std::string& column, int slot);
    struct Assignment {
        std::string column;
        int64_t value;
    };
    static std::string recordUpdate(const std::string& column, int64_t value, int slot);
    // One update statement setting every listed column of the slot's row.
    static std::string recordUpdate(const std::vector<Assignment>& columns, int slot);
    // The 84 columns of a full save, in one statement: progress, the 25 cells, the six upgrades.
    static std::string recordFullUpdate(int slot, GameRecordData* record);
    static std::string recordDiceUpdate(int slot, int cell, const DiceData& data);
    static std::string recordProgressUpdate(int slot, const ProgressData& data);

    // Column names of the saved-run table.
    static const char* const kStageColumn;
    static const char* const kCoinColumn;
    static const char* const kSpawnCntColumn;
    static std::string diceExistColumn(int cell);
    static std::string diceColorColumn(int cell);
    static std::string diceLevelColumn(int cell);
    static std::string upgradeColumn(int colour);

private:
    static void diceAssignments(int cell, const DiceData& data, std::vector<Assignment>& out);
    static void progressAssignments(const ProgressData& data, std::vector<Assignment>& out);
};
