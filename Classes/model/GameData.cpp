#include "model/GameData.h"

#include "store/UserData.h"

namespace {

// New-run values of the guarded counters.
constexpr int64_t kFirstUpgradeLevel = 1;
constexpr int64_t kFirstStage = 1;
constexpr int64_t kFirstCoin = 0;
constexpr int64_t kFirstSpawnCnt = 1;
constexpr float kNormalSpeed = 1.0f;

}  // namespace

GameData::GameData() {
    for (ShieldData*& level : upgradeLevel) level = new ShieldData();
    stageNum = new ShieldData();
    coin = new ShieldData();
    diceSpawnCnt = new ShieldData();
    isBossWave = new ShieldData();
    gameRecordData = new GameRecordData();
    dataInit();
}

void GameData::dataInit() {
    playState = 0;
    isWave = false;
    waveEnemyCnt = 0;
    waveCleanCnt = 0;
    hitSoundCnt = 0;
    gameSpeed = kNormalSpeed;
    isWaveClear = false;
    isCountDot = false;

    isMute = UserData::getInstance()->getSystemData(UserData::kMute) != 0;
    isElementMark = UserData::getInstance()->getSystemData(UserData::kElementMark) != 0;

    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        colorDotCnt[c] = 0;
        upgradeLevel[c]->initNum(kFirstUpgradeLevel);
    }
    stageNum->initNum(kFirstStage);
    coin->initNum(kFirstCoin);
    diceSpawnCnt->initNum(kFirstSpawnCnt);
    isBossWave->initNum(0);

    gameRecordData->dataInit();
}

void GameData::setGameRecordData(GameRecordData* record) {
    if (record == nullptr || record == gameRecordData) return;
    delete gameRecordData;
    gameRecordData = record;
}
