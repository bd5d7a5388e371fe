// What one save costs the main loop, with the store's durability of today (Extra: the folder synced
// after the journal's delete, so a power cut keeps the save) beside that of earlier builds (Full,
// SQLite's default). Each save is what the game does for it: a connection opened, one transaction
// committed, the connection closed. Measured on the folder TALVEX_BENCH_DIR names (default: the
// system's temporary folder), since the cost is the disk's: run it where players' data lives.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Files.h"
#include "model/DiceData.h"
#include "model/GameRecordData.h"
#include "store/UserData.h"

namespace {

namespace fs = std::filesystem;

// A fresh store in a folder of its own, removed when the benchmark ends.
class BenchStore {
public:
    BenchStore() {
        const char* base = std::getenv("TALVEX_BENCH_DIR");
        std::string pattern =
            ((base != nullptr && *base != '\0') ? fs::path(base) : fs::temp_directory_path()) /
            "talvex-save-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        eng::Files::setWritableDir(dir);
        UserData* store = UserData::getInstance();
        store->generateSystemData();
        store->generateGameRecordDataTable();
    }
    ~BenchStore() {
        UserData::getInstance()->setDurability(UserData::Durability::Extra);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

private:
    std::string dir;
};

UserData::Durability durabilityOf(const benchmark::State& state) {
    return state.range(0) == 0 ? UserData::Durability::Full : UserData::Durability::Extra;
}

// A purchase or a merge: one die's three columns.
void BM_SaveOneDie(benchmark::State& state) {
    BenchStore bench;
    UserData* store = UserData::getInstance();
    store->setDurability(durabilityOf(state));
    DiceData die;
    die.isExist = true;
    int n = 0;
    for (auto _ : state) {
        die.level = 1 + (n++ % 6);
        store->setGameRecrodDiceData(UserData::kRecordSlot, n % 25, &die);
    }
    if (store->isSaveFailing()) state.SkipWithError("saves failed");
}
BENCHMARK(BM_SaveOneDie)->ArgName("extra")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A cleared wave: the whole run, 84 columns in one statement.
void BM_SaveWholeRun(benchmark::State& state) {
    BenchStore bench;
    UserData* store = UserData::getInstance();
    store->setDurability(durabilityOf(state));
    GameRecordData record;
    int n = 0;
    for (auto _ : state) {
        record.getProgressData()->stageNum = ++n;
        store->setGameRecrodData(UserData::kRecordSlot, &record);
    }
    if (store->isSaveFailing()) state.SkipWithError("saves failed");
}
BENCHMARK(BM_SaveWholeRun)->ArgName("extra")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
