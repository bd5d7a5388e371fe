/*
 * Creates, resets and frees the state shared by the battle objects. The counters are allocated
 * before the constructor's dataInit call, which writes through them, and later resets reuse the
 * same objects.
 */
#include "model/GameData.h"

#include <cassert>

namespace {

// New-run values of the guarded counters.
constexpr int64_t kFirstUpgradeLevel = 1;
constexpr int64_t kFirstStage = 1;
constexpr int64_t kFirstCoin = 0;
constexpr int64_t kFirstSpawnCnt = 1;
constexpr float kNormalSpeed = 1.0f;

// A function-local static is created on first use, so a reader can be installed safely even during
// static initialisation.
std::function<GameData::StoredSwitches()>& storedSwitchesReader() {
    static std::function<GameData::StoredSwitches()> reader;
    return reader;
}

}  // namespace

void GameData::setStoredSwitchesReader(std::function<StoredSwitches()> reader) {
    storedSwitchesReader() = std::move(reader);
}

GameData::GameData() {
    for (ShieldData*& level : upgradeLevel) level = new ShieldData();
    stageNum = new ShieldData();
    coin = new ShieldData();
    diceSpawnCnt = new ShieldData();
    isBossWave = new ShieldData();
    gameRecordData = new GameRecordData();
    dataInit();
}

GameData::~GameData() {
    for (ShieldData* level : upgradeLevel) delete level;
    delete stageNum;
    delete coin;
    delete diceSpawnCnt;
    delete isBossWave;
    delete gameRecordData;
}

// The assert vanishes in builds with NDEBUG, where a disallowed move is simply carried out.
void GameData::changePlayState(PlayState to) {
    assert(isPlayStateMove(playState, to) && "a play state move the game never makes");
    playState = to;
}

// Sets playState directly because a new battle may follow Over, and changePlayState does not allow
// Over to Waiting.
void GameData::dataInit() {
    playState = PlayState::Waiting;
    isWave = false;
    waveEnemyCnt = 0;
    waveCleanCnt = 0;
    hitSoundCnt = 0;
    gameSpeed = kNormalSpeed;
    isWaveClear = false;
    isCountDot = false;
    ++countDotBattle;

    const StoredSwitches stored = storedSwitchesReader() ? storedSwitchesReader()() : StoredSwitches{};
    isMute = stored.mute;
    isElementMark = stored.elementMark;

    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        colorDotCnt[c] = 0;
        // initNum skips the guard test; renewNum would store 0 if the old value had been tampered
        // with.
        upgradeLevel[c]->initNum(kFirstUpgradeLevel);
    }
    stageNum->initNum(kFirstStage);
    coin->initNum(kFirstCoin);
    diceSpawnCnt->initNum(kFirstSpawnCnt);
    isBossWave->initNum(0);

    gameRecordData->dataInit();
}

void GameData::setGameRecordData(GameRecordData* record) {
    // Null keeps the current record, and handing back the current one must not free it.
    if (record == nullptr || record == gameRecordData) return;
    delete gameRecordData;
    gameRecordData = record;
}
