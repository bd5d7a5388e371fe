// The live state of the game that every battle object reads and writes: the run's guarded counters,
// the per-wave and per-frame flags, the speed factor, the splash and mute flags and the in-memory
// snapshot of the run. Reached through GameData::getInstance(); the player's is never destroyed (a
// watched replay's own is, with its counters).
//
// RE-INITIALISATION: call GameData::getInstance()->dataInit() when a battle is built. It resets every
// per-run field to its new-run value, reloads isMute and isElementMark from the stored "BBAGGGG" and
// "ELEMENTMARK" and gives gameRecordData fresh initial contents; isHiddenStart and isSplash keep their
// values. The constructor runs it once, so both flags are loaded as soon as the instance exists
// (launch creates it after preparing the store). The store sits above this folder, so it installs
// the reader of the two stored switches (setStoredSwitchesReader) when it opens; without one both
// are off.
//
// The guarded counters are allocated once and live as long as the instance: keep using the same
// pointers, and change them only through ShieldData's operations.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "model/GameRecordData.h"
#include "model/PlayState.h"
#include "model/ShieldData.h"
#include "model/SingleTon.h"
#include "model/TransUtils.h"

class GameData : public SingleTon<GameData> {
public:
    // Resets the per-run state; see the class comment.
    void dataInit();
    // Moves the play state; a move isPlayStateMove does not allow is a bug.
    void changePlayState(PlayState to);
    // The stored switches dataInit reloads, as the store's reader gives them.
    struct StoredSwitches {
        bool mute = false;
        bool elementMark = false;
    };
    static void setStoredSwitchesReader(std::function<StoredSwitches()> reader);
    // Hands the record over to the game state (a resumed run); the previous record is freed.
    void setGameRecordData(GameRecordData* record);
    // The instance lives until the process ends; this does nothing.
    void release() {}
    // The battle the pip totals belong to; dataInit starts a new one. A die remembers the battle it
    // counted in, so a die of an earlier battle freed after this one began (the old scene goes with
    // the frame after the new one is made) takes nothing off these totals.
    uint32_t getCountDotBattle() const { return countDotBattle; }

    // Read freely; changed only through changePlayState (model/PlayState.h has the moves).
    PlayState playState = PlayState::Waiting;
    int64_t waveEnemyCnt = 0;
    int32_t waveCleanCnt = 0;
    // Hit sounds started in the last 0.1 s; a hit sound plays only while it is 0 or less.
    int32_t hitSoundCnt = 0;
    // Per colour, the pips of the dice on the board that have at most 6 pips. Each die adds its own
    // when it is made while isCountDot holds, and takes them off when it is freed, in the same battle.
    std::array<int32_t, TransUtils::kColorCount> colorDotCnt{};
    bool isWave = false;
    // The 0.6 s after a cleared wave, while its save is pending.
    bool isWaveClear = false;
    bool isMute = false;
    // Every die shows a mark of its element (the options' switch; dice read it when they are built).
    bool isElementMark = false;
    bool isHiddenStart = false;
    // Dice made while this holds count their pips (the battle's); the menu's and result's do not.
    bool isCountDot = false;
    float gameSpeed = 1.0f;
    bool isSplash = false;
    std::array<ShieldData*, TransUtils::kColorCount> upgradeLevel{};
    ShieldData* stageNum = nullptr;
    ShieldData* coin = nullptr;
    // Dice bought in this run plus 1; the next spawn costs TransUtils::spawnCostBySpawnCnt of it.
    ShieldData* diceSpawnCnt = nullptr;
    ShieldData* isBossWave = nullptr;
    GameRecordData* gameRecordData = nullptr;

private:
    friend class SingleTon<GameData>;
    uint32_t countDotBattle = 0;
    GameData();
    ~GameData();
};
