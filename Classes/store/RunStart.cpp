#include "store/RunStart.h"

#include <cstdio>

#include "store/StoreJournal.h"
#include "store/UserData.h"

bool RunStart::parse(const std::string& start, uint32_t& seed, std::string& storeLine) {
    const size_t newline = start.find('\n');
    unsigned long long value = 0;
    if (newline == std::string::npos || std::sscanf(start.c_str(), "seed %llu", &value) != 1 ||
        value > UINT32_MAX)
        return false;
    seed = static_cast<uint32_t>(value);
    storeLine = start.substr(newline + 1);
    return true;
}

bool RunStart::makeStore(const std::string& storeLine) {
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    sqlite3* db = store->sqlistOpen();
    const bool applied = db != nullptr && StoreJournal::applyStateLine(db, storeLine);
    const std::string made = db != nullptr ? StoreJournal::stateLine(db) : "";
    store->sqlistClose(db);
    return applied && made == storeLine;
}
