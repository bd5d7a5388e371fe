/*
 * Builds a store holding a run already in progress, then has the driver play on from it and export
 * the run's log. The store is planted in this process through the game's own singletons, while
 * play happens in driver launches that share only the data folder with it. One Span sets the
 * planted wave, the script's taps and the length of the run, so a caller must give the same Span
 * to each step.
 */
#include "support/MidGameRun.h"

#include <filesystem>

#include "engine/Engine.h"
#include "model/DiceData.h"
#include "model/GameData.h"
#include "model/GameRecordData.h"
#include "model/ProgressData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"
#include "support/DriverRun.h"

namespace MidGameRun {

namespace {

constexpr uint32_t kPlantSeed = 29;
constexpr int kDice = 20;
constexpr int64_t kLevel = 4;
constexpr int64_t kCoins = 800;
// Where the controls are, read from the game's own dumps of the menu and the battle HUD.
constexpr Point kStart{621, 1878};
constexpr Point kFast{1142, 435};
constexpr Point kOneMore{441, 1104};
constexpr Point kSpawn{621, 435};
constexpr double kSpawnSeconds = 0.2;
// A saved run opens straight into the battle once the splash is gone.
constexpr double kBoardIn = 2.5;
// Holds only while the planted store has kSuperSpeedOn set; the fast-button hold times are divided
// by it.
constexpr double kSpeed = 12;
constexpr double kLastWaveSeconds = 3.0;

}  // namespace

// Leaves the process's director reset and its writable folder pointing at dataDir, so later store
// calls in this process go there too.
void plantStore(const std::string& dataDir, Span span) {
    std::filesystem::create_directories(dataDir);
    eng::Director::get().reset();
    eng::Files::setWritableDir(dataDir + "/");
    // Making the store draws its hidden background: the same one every time.
    eng::Random::seed(kPlantSeed);
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    store->setSystemDataTable(UserData::kNewGame, 0);
    store->setSystemDataTable(UserData::kBestStage, span.from);
    store->setSystemDataTable(UserData::kSuperSpeedOn, 1);
    GameRecordData record;
    // Colours cycle through kColorCount and the last value through 1 to 5: cell 7 gets 1 + 7 % 5 =
    // 3. kDice must stay within the board's 25 cells.
    for (int cell = 0; cell < kDice; ++cell)
        record.inputDiceData(cell, new DiceData(true, cell % TransUtils::kColorCount, 1 + cell % 5));
    for (int64_t& level : *record.getUpgrade()) level = kLevel;
    record.inputProgressData(new ProgressData(span.from, kCoins, kDice));
    store->setGameRecrodData(UserData::kRecordSlot, &record);
    // Comes last so that the live game state is set up after the record is stored.
    GameData::getInstance()->dataInit();
}

std::string script(Span span) {
    Script s;
    s.t = kBoardIn;
    for (int i = 0; i < span.spawns; ++i) {
        s.tap(kSpawn);
        s.wait(kSpawnSeconds);
    }
    for (int wave = span.from; wave < span.from + span.waves; ++wave) {
        s.tap(kStart);
        s.wait(0.2);
        s.down(kFast);
        // Later waves need a longer hold: wave 19 gives 36 / 12 + 0.5 = 3.5 seconds.
        s.wait((wave + 17.0) / kSpeed + 0.5);
        s.up(kFast);
        s.wait(0.1);
        s.tap(kOneMore);
        s.wait(2.9);
    }
    // The run ends inside one more wave, with enemies, missiles and effects in flight.
    s.tap(kStart);
    s.wait(0.2);
    // No matching up follows, so the button is still held when the run stops.
    s.down(kFast);
    return s.text;
}

// Adds up the same waits as script(), so a changed wait there must be changed here too, or the run
// ends at the wrong moment. A wave 19 adds 0.2 + 3.5 + 0.1 + 2.9 = 6.7 seconds.
double seconds(Span span) {
    double t = kBoardIn + span.spawns * kSpawnSeconds;
    for (int wave = span.from; wave < span.from + span.waves; ++wave)
        t += 0.2 + (wave + 17.0) / kSpeed + 0.5 + 0.1 + 2.9;
    return t + 0.2 + kLastWaveSeconds;
}

// recordOverLaunches overwrites the seed by its position, index 4, so new options belong after it.
std::vector<std::string> arguments(const std::string& dataDir, const std::string& scriptPath,
                                   const std::string& dumpPath, Span span) {
    return {"--headless",       "--data",   dataDir,    "--seed", kSeed,   "--seconds",
            fmt(seconds(span)), "--script", scriptPath, "--dump", dumpPath};
}

RunResult record(const TempDir& dir, Span span) {
    const std::string data = dir.file(kDataFolder);
    plantStore(data, span);
    dir.write("play.txt", script(span));
    std::vector<std::string> args = arguments(data, dir.file("play.txt"), dir.file("dump.json"), span);
    args.insert(args.end(), {"--record", dir.file(kLogFile)});
    return runTalvex(args, dir.path());
}

// The store is planted once and each launch carries on from what the previous one saved. The first
// failed launch ends the sequence and its result is returned, with no log exported.
RunResult recordOverLaunches(const TempDir& dir, int launches) {
    const std::string data = dir.file(kDataFolder);
    plantStore(data);
    const Span later{.spawns = 2};
    dir.write("play.txt", script());
    dir.write("later.txt", script(later));
    for (int launch = 0; launch < launches; ++launch) {
        std::vector<std::string> args =
            launch == 0 ? arguments(data, dir.file("play.txt"), dir.file("dump.json"))
                        : arguments(data, dir.file("later.txt"), dir.file("dump.json"), later);
        // The driver's seed is the process's, after --seed.
        args[4] = std::to_string(std::stoi(kSeed) + launch);
        const RunResult r = runTalvex(args, dir.path());
        if (r.status != 0) return r;
    }
    return runTalvex({"--data", data, "--export-log", "current", dir.file(kLogFile)}, dir.path());
}

}  // namespace MidGameRun
