// What a store file holds, read with SQLite itself and written in the store journal's line format
// ("S id:NAME=DATA ... | R v,v,..."), so a file can be compared with a journal entry as text. Built
// here independently of the game's journal code: the two must agree without sharing a line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct StoreState {
    // The state line of the file at `path`; "S - | R -" when there is no file or it holds no tables.
    // The file is opened for writing so that SQLite rolls back a write cut short by a kill.
    static std::string read(const std::string& path);

    // The parts of a state line: settings by ID, and row 0 of the saved run by column name.
    explicit StoreState(const std::string& line);
    bool hasSettings = false;
    bool hasRecord = false;
    std::map<int, int64_t> settings;
    std::map<std::string, int64_t> record;

    std::optional<int64_t> setting(int id) const;
    int64_t column(const std::string& name) const { return record.at(name); }

    // Column names of the saved-run table, in table order.
    static const std::vector<std::string>& recordColumns();
};
