#include "game/GameScene.h"

#include <cmath>

#include "battle/Board.h"
#include "battle/DiceTower.h"
#include "battle/EnemyWay.h"
#include "battle/LinkControl.h"
#include "bridge/SoundManager.h"
#include "bridge/UpjuckCheck.h"
#include "engine/base/Log.h"
#include "game/FastButton.h"
#include "game/GameBg.h"
#include "game/GameUiLayer.h"
#include "game/SaveNotice.h"
#include "game/SceneRoutes.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {
constexpr int kSlot = UserData::kRecordSlot;
constexpr int kBoardOrder = 2;
constexpr float kWaveClearUiTime = 0.5f;
constexpr float kAllRecordDelay = 0.6f;
constexpr float kGameOverTime = 1.0f;
constexpr float kBoardSlideExtra = 400;  // the board slides this far below the bottom edge
constexpr float kResultDelay = 2.0f;
constexpr float kOneMoreFadeTime = 0.7f;
constexpr float kOneMorePlayDelay = 1.5f;
// A frame runs at most the slices of the longest frame step at the highest speed.
const int kMaxLogicSlices = static_cast<int>(
    std::ceil(eng::Director::kMaxFrameStep * FastButton::kSuperFastSpeed / GameScene::kLogicSlice - 1e-9));

GameData* gameData() { return GameData::getInstance(); }
UserData* store() { return UserData::getInstance(); }

// A stored run that was never written, written by a faulty build, damaged or edited can hold counters
// that no play reaches: below their starting value (a level of 0 would make every missile harmless)
// or so large that prices and wave sizes overflow. The resumed run takes the nearest sane value.
constexpr int64_t kMaxCount = int64_t{1} << 53;  // waves, coins, spawns: exact as doubles as well
int64_t savedValue(const char* what, int64_t v, int64_t lo, int64_t hi) {
    if (v >= lo && v <= hi) return v;
    const int64_t sane = v < lo ? lo : hi;
    // 0 is what a slot that was never written holds: expected, not worth a line in the log.
    if (v != 0) {
        eng::log("saved run: %s %lld is out of range; the run goes on with %lld", what,
                 static_cast<long long>(v), static_cast<long long>(sane));
    }
    return sane;
}
}  // namespace

eng::Scene* GameScene::createScene() {
    auto* scene = eng::create<eng::Scene>();
    scene->addChild(eng::create<GameScene>());
    scene->addChild(eng::create<SaveNotice>());
    return scene;
}

GameScene::GameScene() : logicStep(kLogicSlice, kMaxLogicSlices) {
    visibleSize = eng::Director::get().visibleSize();
    if (gameData()->isSplash) {
        initSplash();
    } else {
        buildBattle();
    }
}

GameScene::~GameScene() = default;

bool GameScene::initSplash() {
    SceneRoutes::coverWithSplash(this, [this] { buildBattle(); });
    return true;
}

bool GameScene::checkNewGame() { return store()->getSystemData(UserData::kNewGame) != 0; }

void GameScene::buildBattle() {
    if (isBuilt) return;
    isBuilt = true;
    // A new run's log begins before the run draws or saves anything.
    if (checkNewGame()) store()->runStarts();
    GameData* gd = gameData();
    gd->dataInit();
    // This battle's dice count their pips from here. The dice of the scene this one replaces are
    // freed with the next frame: they belong to an earlier battle (or to none) and change nothing.
    gd->isCountDot = true;
    const bool isNewRun = checkNewGame();
    if (isNewRun) {
        store()->setSystemDataTable(UserData::kOneMore, 0);
    } else {
        pastDataInit();
    }
    generateGameNode();
    generateUiNode();
    generateUiLayer();
    generateGameBg();
    generateBoard();
    generateEnemyWay();
    generateLinkCon();

    gd->changePlayState(PlayState::Playing);
    enableUpdate();
    if (isNewRun && store()->getSystemData(UserData::kBestStage) <= TransUtils::kBeginnerBestWave) {
        gameUiLayer->showHowTo();
    }
    generateBackKey();
}

void GameScene::generateGameNode() {
    gameNode = eng::create<eng::Node>();
    addChild(gameNode);
}

void GameScene::generateUiNode() {
    uiNode = eng::create<eng::Node>();
    addChild(uiNode);
}

void GameScene::generateUiLayer() {
    gameUiLayer = eng::create<GameUiLayer>();
    gameUiLayer->setStartFunc([this] { stageStart(); });
    gameUiLayer->setSpawnFunc([this] { return board->spawnDice(); });
    uiNode->addChild(gameUiLayer);
}

void GameScene::generateGameBg() {
    gameBg = eng::create<GameBg>();
    gameNode->addChild(gameBg);
}

void GameScene::generateBoard() {
    board = eng::create<Board>();
    gameNode->addChild(board, kBoardOrder);
}

void GameScene::generateEnemyWay() {
    enemyWay = eng::create<EnemyWay>();
    gameNode->addChild(enemyWay);
}

void GameScene::generateLinkCon() {
    linkControl = std::make_unique<LinkControl>();
    linkControl->setLink(enemyWay, board);
}

void GameScene::generateBackKey() {
    keyListener = std::make_shared<eng::KeyListener>();
    keyListener->released = [this](int code) {
        if (code == eng::kKeyBack) gameUiLayer->backBtn();
    };
    addKeyListener(keyListener);
}

void GameScene::update(float dt) {
    GameData* gd = gameData();
    if (gd->playState != PlayState::Playing) return;
    gameUiLayer->updateFast();
    const double speed = gd->gameSpeed > 1.0f ? gd->gameSpeed : 1.0f;
    logicStep.run(dt * speed, [this](float slice) { return stepBattle(slice); });
    gameUiLayer->update(dt);
}

bool GameScene::stepBattle(float dt) {
    GameData* gd = gameData();
    enemyWay->update(dt);
    board->update(dt);
    linkControl->update(dt);
    if (gd->isWave) {
        // A slice in which the last enemy died and one reached the end counts as cleared.
        if (enemyWay->isClear()) {
            stageClear();
        } else if (enemyWay->isFail()) {
            stageFail();
        }
    }
    return gd->playState == PlayState::Playing;
}

void GameScene::stageStart() {
    GameData* gd = gameData();
    // Not while the cleared wave's save is pending either: the next wave must not start under it.
    if (gd->playState != PlayState::Playing || gd->isWave || gd->isWaveClear) return;
    enemyWay->waveStart();
    board->waveStart();
    gameUiLayer->changeUi(true);
    gd->isWave = true;
}

void GameScene::stageClear() {
    GameData* gd = gameData();
    const bool wasNewRun = checkNewGame();
    gd->isWave = false;
    gd->isWaveClear = true;
    gd->stageNum->sumNum(1);
    {
        // The new wave number, the coins, the board and the upgrades reach the file together, so a
        // launch never pairs this wave's progress with the previous wave's board.
        UserData::Transaction batch;
        if (wasNewRun) store()->setSystemDataTable(UserData::kNewGame, 0);
        allDataRecord();
    }
    gameUiLayer->changeUi(false);
    gameUiLayer->waveClearUi(kWaveClearUiTime);
    enemyWay->showOffWay();
    scheduleOnce(kAllRecordTimer, kAllRecordDelay, [this] {
        // Again, whole: a drag that began before the clear may have merged dice since.
        allDataRecord();
        checkWaveAchievements();
        gameData()->isWaveClear = false;
    });
}

void GameScene::allDataRecord() {
    recordLiveRun();
    store()->setGameRecrodData(kSlot, gameData()->gameRecordData);
}

void GameScene::recordLiveRun() {
    GameData* gd = gameData();
    GameRecordData* record = gd->gameRecordData;
    record->inputProgressData(
        new ProgressData(gd->stageNum->getNum(), gd->coin->getNum(), gd->diceSpawnCnt->getNum()));
    std::vector<DiceData*>& cells = *record->getDiceDatas();
    for (int cell = 0; cell < TransUtils::kCellCount; ++cell) {
        DiceData* data = cells[cell];
        if (DiceTower* die = board->getDiceFromPosIndex(cell)) {
            data->isExist = true;
            data->colorType = die->getColorIndex();
            data->level = die->getDiceDotNum();
        } else {
            data->isExist = false;
        }
    }
    std::vector<int64_t>& upgrade = *record->getUpgrade();
    for (int c = 0; c < TransUtils::kColorCount; ++c) upgrade[c] = gd->upgradeLevel[c]->getNum();
}

void GameScene::pastDataInit() {
    GameData* gd = gameData();
    gd->setGameRecordData(store()->getGameRecrodData(kSlot));
    const ProgressData* progress = gd->gameRecordData->getProgressData();
    gd->stageNum->renewNum(savedValue("wave", progress->stageNum, 1, kMaxCount));
    gd->diceSpawnCnt->renewNum(savedValue("spawn counter", progress->diceSpawnCnt, 1, kMaxCount));
    gd->coin->renewNum(savedValue("coins", progress->coin, 0, kMaxCount));
    const std::vector<int64_t>& upgrade = *gd->gameRecordData->getUpgrade();
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        gd->upgradeLevel[c]->renewNum(
            savedValue("upgrade level", upgrade[c], 1, TransUtils::kMaxUpgradeLevel));
    }
}

void GameScene::stageFail() {
    GameData* gd = gameData();
    if (gd->playState == PlayState::Over) return;  // the run is already over
    gd->isWave = false;
    if (store()->getSystemData(UserData::kOneMore) == 0) {
        {
            // Over unless the offer is taken: the mark and the best wave reach the file together.
            UserData::Transaction batch;
            store()->setSystemDataTable(UserData::kNewGame, 1);
            store()->setSystemDataTable(UserData::kOneMore, 1);
            bestStageRecord();
        }
        gd->changePlayState(PlayState::Waiting);
        gameUiLayer->showOneMore([this] { oneMoreGame(); }, [this] { stageFail(); });
        return;
    }
    runGameOver();
}

void GameScene::bestStageRecord() {
    const int64_t stage = gameData()->stageNum->getNum();
    const int64_t best = store()->getSystemData(UserData::kBestStage);
    if (bestBeforeLoss < 0) bestBeforeLoss = best;
    if (stage > UserData::kMaxBestWave) {
        store()->setSystemDataTable(UserData::kBestStage, UserData::kMaxBestWave);
    } else if (best < stage) {
        store()->setSystemDataTable(UserData::kBestStage, stage);
    }
}

void GameScene::runGameOver() {
    GameData* gd = gameData();
    gd->changePlayState(PlayState::Over);
    disableUpdate();
    recordFinalBoard();
    {
        // The run's end, whole: the mark that it is over, the best wave and the empty board reach the
        // file together, so a close in the seconds before the result scene loses none of them.
        UserData::Transaction batch;
        store()->setSystemDataTable(UserData::kNewGame, 1);
        bestStageRecord();
        clearStoredBoard();
    }
    store()->runEnds();
    SoundManager::effectSound(SoundManager::kGameOverSound, false);
    gameUiLayer->gameOverAction(kGameOverTime);
    enemyWay->gameOverAction(kGameOverTime);
    enemyWay->showOffWay();
    using namespace eng::act;
    board->runAction(seq(
        delay(kGameOverTime),
        ease(eng::Ease::ExpoInOut, moveBy(kGameOverTime, {0, -(visibleSize.height + kBoardSlideExtra)}))));
    runAction(seq(delay(kResultDelay), call([this] { goToResult(); })));
}

void GameScene::recordFinalBoard() {
    GameRecordData* record = gameData()->gameRecordData;
    for (int cell = 0; cell < TransUtils::kCellCount; ++cell) {
        DiceTower* die = board->getDiceFromPosIndex(cell);
        record->inputDiceData(cell, die ? new DiceData(true, die->getColorIndex(), die->getDiceDotNum())
                                        : new DiceData(false, 1, 1));
    }
}

void GameScene::clearStoredBoard() {
    UserData::Transaction batch;
    const DiceData empty(false, 1, 1);
    for (int cell = 0; cell < TransUtils::kCellCount; ++cell) {
        store()->setGameRecrodDiceData(kSlot, cell, &empty);
    }
}

void GameScene::oneMoreGame() {
    {
        // The run is in progress again from here: store it whole with the flag, so a launch resumes
        // this run's board and progress and never a stale row left by an earlier run.
        UserData::Transaction batch;
        allDataRecord();
        store()->setSystemDataTable(UserData::kNewGame, 0);
    }
    enemyWay->showOffWay();
    enemyWay->gameOverAction(kOneMoreFadeTime);
    board->gameOverAction(kOneMoreFadeTime);
    scheduleOnce(kOneMoreUiTimer, kOneMoreFadeTime, [this] { gameUiLayer->changeUi(false); });
    scheduleOnce(kOneMorePlayTimer, kOneMorePlayDelay,
                 [] { GameData::getInstance()->changePlayState(PlayState::Playing); });
}

void GameScene::checkWaveAchievements() {
    UpjuckCheck::scoreUpjuckCheck(static_cast<int>(gameData()->stageNum->getNum()));
}

void GameScene::goToResult() {
    if (isSceneChange) return;
    isSceneChange = true;
    eng::Director::get().replaceScene(SceneRoutes::resultScene(bestBeforeLoss), 0.0f);
}
