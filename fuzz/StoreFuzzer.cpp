// libFuzzer target: the store's launch over a damaged file. The input becomes UserData.sqlite in a
// scratch folder; the store then prepares its tables (setting a damaged file aside, restoring what is
// missing) and every setting and the saved run are read. Nothing may crash or hang, and afterwards
// the store must be usable: a setting written reads back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "model/GameRecordData.h"
#include "store/UserData.h"

namespace {

namespace fs = std::filesystem;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

// A folder of this process's own, in memory where the system has /dev/shm: SQLite's syncs are free.
const std::string& scratch() {
    static const std::string dir = [] {
        std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
        std::string pattern = base + "/talvex-store-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern + "/";
    }();
    return dir;
}

const char* const kNames[] = {UserData::kMute,        UserData::kNightMode, UserData::kNewGame,
                              UserData::kBestStage,   UserData::kVersion,   UserData::kOneMore,
                              UserData::kHidden,      UserData::kSimple,    UserData::kRateRate,
                              UserData::kSuperSpeedOn};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The store logs every statement ("sql successfully"): printed, the lines only slow the fuzzer down.
    static const bool quiet = (eng::setLogSink([](const char*) {}), true);
    (void)quiet;
    const std::string& dir = scratch();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);
    {
        std::ofstream out(dir + UserData::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    eng::Files::setWritableDir(dir);
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    for (const char* name : kNames) store->getSystemData(name);
    delete store->getGameRecrodData(UserData::kRecordSlot);
    // A file the store could not use must not stay in the way of the player's next writes.
    store->setSystemDataTable(UserData::kBestStage, 4242);
    require(store->getSystemData(UserData::kBestStage) == 4242);
    return 0;
}
