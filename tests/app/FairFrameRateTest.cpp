// Fair at any frame rate: one wave from one planted board and seed, with the same touches at the same
// times, played through the driver at frame steps from 1/120 s to 0.25 s, at normal speed and with
// either fast speed held from the wave's first slice. The battle's logic runs in fixed slices of game
// time and draws its random numbers from a stream of its own, so every case must end in the same
// state: the same wave, coins, board, enemies killed and enemies left, not merely the same outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/FastButton.h"
#include "model/DiceData.h"
#include "model/GameData.h"
#include "model/GameRecordData.h"
#include "model/ProgressData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"
#include "support/DriverRun.h"

namespace {

constexpr int64_t kCoins = 500;
constexpr int kLogoPips = 7;
constexpr const char* kSeed = "11";
// Where the controls are, read from the game's own dumps of the battle HUD.
constexpr Point kStart{621, 1878};
constexpr Point kFast{1142, 435};
// Every time in the script is a whole number of every frame step below, so each touch lands in the
// same place in the battle's game time at every step.
constexpr double kPress = 3.0;
constexpr double kRelease = 3.25;

// A saved run: the wave it stands before, and a board of `dice` dice of every colour in turn with one
// to five pips and a logo die in the last cell, every colour at upgrade `level`.
struct Battle {
    int wave;
    int dice;
    int64_t level;
};

void plantStore(const std::string& dataDir, const Battle& battle, bool superFast) {
    const int wave = battle.wave;
    std::filesystem::create_directories(dataDir);
    eng::Director::get().reset();
    eng::Files::setWritableDir(dataDir + "/");
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    store->setSystemDataTable(UserData::kNewGame, 0);
    store->setSystemDataTable(UserData::kBestStage, wave);
    store->setSystemDataTable(UserData::kSuperSpeedOn, superFast ? 1 : 0);
    GameRecordData record;
    for (int cell = 0; cell < battle.dice; ++cell)
        record.inputDiceData(cell, new DiceData(true, cell % TransUtils::kColorCount, 1 + cell % 5));
    // The logo die takes a new colour from the gameplay stream after every shot: the colour it ends on
    // follows every shot and every draw of the wave.
    record.inputDiceData(TransUtils::kCellCount - 1, new DiceData(true, 0, kLogoPips));
    for (int64_t& level : *record.getUpgrade()) level = battle.level;
    record.inputProgressData(new ProgressData(wave, kCoins, battle.dice));
    store->setGameRecrodData(UserData::kRecordSlot, &record);
    GameData::getInstance()->dataInit();
}

enum class Speed { Normal, Fast, SuperFast };

double factor(Speed speed) {
    return speed == Speed::Normal ? 1
           : speed == Speed::Fast ? FastButton::kFastSpeed
                                  : FastButton::kSuperFastSpeed;
}

// Real seconds after the release that wave `wave` lasts at most: one enemy a second, and a walk of
// the whole path after the last.
double waveSeconds(int wave, Speed speed) { return (wave + 20.0) / factor(speed) + 1; }

std::string script(Speed speed) {
    Script s;
    s.t = kPress;
    s.down(kStart);
    s.t = kRelease;
    s.up(kStart);
    // Held from the frame the wave starts in, so every slice of the wave runs at this speed.
    if (speed != Speed::Normal) s.down(kFast);
    return s.text;
}

// A frame step in full: --dt 0.017 would be no 60th of a second.
std::string step(double seconds) {
    std::ostringstream s;
    s.precision(17);
    s << seconds;
    return s.str();
}

std::string number(const Json& v) {
    std::ostringstream s;
    s.precision(9);
    s << v.number;
    return s.str();
}

// What the wave left, as text, so a difference shows where it lies.
std::string outcome(const Json& dump) {
    const Json& game = dump["game"];
    std::string text;
    for (const char* key :
         {"stageNum", "coin", "waveEnemyCnt", "waveCleanCnt", "diceSpawnCnt", "isWave", "playState"}) {
        const Json& v = game[key];
        text += std::string(key) + "=" +
                (v.is(Json::Type::Bool) ? (v.boolean ? "true" : "false") : number(v)) + " ";
    }
    text += "\nboard:";
    const Json& board = dump["board"];
    for (size_t i = 0; i < board.size(); ++i)
        text +=
            " " + number(board[i]["cell"]) + ":" + number(board[i]["color"]) + "/" + number(board[i]["pips"]);
    text += "\nenemies:";
    const Json& enemies = dump["enemies"];
    for (size_t i = 0; i < enemies.size(); ++i)
        text += " (" + number(enemies[i]["x"]) + "," + number(enemies[i]["y"]) + " hp " +
                number(enemies[i]["hp"]) + ")";
    return text;
}

struct Played {
    Json dump;
    std::string outcome;
};

Played play(const Battle& battle, Speed speed, double frameStep) {
    TempDir dir;
    plantStore(dir.file("data"), battle, speed == Speed::SuperFast);
    dir.write("script.txt", script(speed));
    const std::string seconds = fmt(kRelease + waveSeconds(battle.wave, speed));
    const RunResult r =
        runTalvex({"--headless", "--data", dir.file("data"), "--seed", kSeed, "--dt", step(frameStep),
                   "--seconds", seconds, "--script", dir.file("script.txt"), "--dump", dir.file("dump.json")},
                  dir.path());
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0) << r.err;
    Played run;
    run.dump = parseOrFail(dir.read("dump.json"));
    run.outcome = outcome(run.dump);
    return run;
}

const char* speedName(Speed s) { return s == Speed::Normal ? "x1" : s == Speed::Fast ? "x4" : "x12"; }

TEST(FairFrameRate, OneWaveEndsInTheSameStateAtEveryFrameStepAndSpeed) {
    struct Case {
        double frameStep;
        Speed speed;
    };
    const std::vector<Case> cases{
        {1.0 / 60, Speed::Normal},    {1.0 / 120, Speed::Normal},
        {0.1, Speed::Normal},         {0.25, Speed::Normal},
        {1.0 / 60, Speed::Fast},      {1.0 / 120, Speed::Fast},
        {0.1, Speed::Fast},           {0.25, Speed::Fast},
        {1.0 / 60, Speed::SuperFast}, {1.0 / 120, Speed::SuperFast},
        {0.1, Speed::SuperFast},      {0.25, Speed::SuperFast},
    };
    // A wave the planted board loses with enemies of every kind of damage left on the path, and one it
    // clears.
    for (const Battle& battle : {Battle{55, 12, 3}, Battle{45, 12, 3}}) {
        std::string reference;
        for (const Case& c : cases) {
            const std::string name = "wave " + std::to_string(battle.wave) + " at a step of " +
                                     step(c.frameStep) + " s, " + speedName(c.speed);
            SCOPED_TRACE(name);
            const Played run = play(battle, c.speed, c.frameStep);
            const Json& game = run.dump["game"];
            EXPECT_FALSE(game["isWave"].boolean) << "the wave has not ended\n" << run.outcome;
            EXPECT_GT(game["waveCleanCnt"].number, 0) << "no enemy was killed\n" << run.outcome;
            if (reference.empty()) {
                reference = run.outcome;
            } else {
                EXPECT_EQ(run.outcome, reference);
            }
        }
    }
}

}  // namespace
