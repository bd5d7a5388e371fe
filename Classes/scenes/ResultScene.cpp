/*
 * Settles the best wave first, then builds the result screen and animates it in. The order in the
 * constructor matters: the best-wave label reads the store, so the record must be written before
 * it, and spawnAction needs the nodes that the generate methods make. Later input from the home
 * button or the back key meets in changeToMenuScene, where isSceneChange lets just the first call
 * through.
 */
#include "scenes/ResultScene.h"

#include "battle/BoardBg.h"
#include "battle/DiceTower.h"
#include "bridge/GSCommunicator.h"
#include "bridge/SoundManager.h"
#include "game/SaveNotice.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "scenes/MenuDoc.h"
#include "scenes/MenuScene.h"
#include "scenes/ResultBg.h"
#include "scenes/SceneDecor.h"
#include "store/UserData.h"

eng::Scene* ResultScene::createScene(int64_t bestBefore) {
    auto* scene = eng::create<eng::Scene>();
    scene->addChild(eng::create<ResultScene>(bestBefore));
    scene->addChild(eng::create<SaveNotice>());
    return scene;
}

ResultScene::ResultScene(int64_t bestBefore)
    : visibleSize(eng::Director::get().visibleSize()), bestBefore(bestBefore) {
    GameData::getInstance()->isCountDot = false;
    isSceneChange = false;
    SoundManager::effectSound(SoundManager::kResultSound, false);
    recordBestScore();
    generateBg();
    generateBoard();
    generateDice();
    generateMenuDoc();
    generateHomeBtn();
    generateLabel();
    renewNightModeBg();
    spawnAction();
    generateKeyListener();
}

ResultScene::~ResultScene() = default;

void ResultScene::recordBestScore() {
    int64_t stage = GameData::getInstance()->stageNum->getNum();
    // Above the cap, the cap itself is stored and submitted with no comparison: wave 8000 gives
    // 7682, even when 7682 is already the stored best.
    if (stage > UserData::kMaxBestWave) {
        storeAndSubmitBest(UserData::kMaxBestWave);
        return;
    }
    // A best of 0 is a real value, so only a negative one falls back to the store. Example: the
    // battle passes 40 and has already stored 55 for a run that reached 55. Comparing 40 with 55
    // submits the new best; comparing the stored 55 with 55 would not.
    const int64_t best =
        bestBefore >= 0 ? bestBefore : UserData::getInstance()->getSystemData(UserData::kBestStage);
    if (best < stage) storeAndSubmitBest(stage);
}

void ResultScene::storeAndSubmitBest(int64_t best) {
    UserData* store = UserData::getInstance();
    store->setSystemDataTable(UserData::kBestStage, best);
    GSCommunicator::submitScore(static_cast<int>(store->getSystemData(UserData::kBestStage)), 0);
}

void ResultScene::generateBg() {
    resultBg = eng::create<ResultBg>();
    addChild(resultBg);
}

void ResultScene::generateBoard() {
    boardBg = eng::create<BoardBg>();
    addChild(boardBg);
}

void ResultScene::generateDice() {
    GameRecordData* record = GameData::getInstance()->gameRecordData;
    const std::vector<DiceData*>* cells = record ? record->getDiceDatas() : nullptr;
    // Without a saved board resultDices stays empty, and spawnAction then drops the board alone.
    if (cells == nullptr) return;
    resultDices = SceneDecor::generateSavedDice(this, *cells);
}

void ResultScene::generateMenuDoc() {
    menuDoc = eng::create<MenuDoc>();
    addChild(menuDoc);
}

void ResultScene::generateHomeBtn() {
    homeBtn = SceneDecor::generateTopButton(SceneDecor::generateButtonMenu(this), visibleSize,
                                            "texture/ui/homebtn.png", "texture/ui/homebtn_s.png",
                                            [this] { changeToMenuScene(); });
    resultLabel = SceneDecor::generateTitleLabel("Result", visibleSize);
    addChild(resultLabel);
}

void ResultScene::generateLabel() {
    int64_t stage = GameData::getInstance()->stageNum->getNum();
    waveLabel =
        SceneDecor::generateLabel("Wave " + TransUtils::NumCovertDotString(stage), SceneDecor::kTitleFontSize,
                                  {visibleSize.width / 2, SceneDecor::kWaveLabelY});
    addChild(waveLabel);
    topWaveLabel = SceneDecor::generateTopWaveLabel(visibleSize);
    addChild(topWaveLabel);
}

void ResultScene::renewNightModeBg() {
    nightBg = SceneDecor::generateNightBg(visibleSize);
    // With night mode off there is no overlay, so getNightBg can return null.
    if (nightBg) addChild(nightBg);
}

void ResultScene::spawnAction() {
    // On a height of 1920 the drop is 2320. Each node is lifted by that much and then moved down
    // by the same amount, so it ends exactly where the generate methods placed it.
    float drop = visibleSize.height + kDropExtra;
    std::vector<eng::Node*> falling(resultDices.begin(), resultDices.end());
    // The board shares the dice's offset, duration and easing, which keeps the dice on their cells
    // throughout the fall.
    falling.insert(falling.begin(), boardBg);
    for (eng::Node* node : falling) {
        eng::Vec2 place = node->position();
        node->setPosition(place.x, place.y + drop);
        node->runAction(eng::act::ease(eng::Ease::ExpoInOut, eng::act::moveBy(kSpawnSeconds, {0, -drop})));
    }
    for (eng::Node* node : std::vector<eng::Node*>{homeBtn, resultLabel, waveLabel, topWaveLabel}) {
        node->setOpacity(0);
        node->runAction(eng::act::fadeIn(kSpawnSeconds));
    }
    menuDoc->spawnAction(kSpawnSeconds);
}

void ResultScene::generateKeyListener() {
    keyListener = std::make_shared<eng::KeyListener>();
    keyListener->released = [this](int code) { onKeyReleased(code); };
    addKeyListener(keyListener);
}

void ResultScene::onKeyReleased(int code) {
    if (code == eng::kKeyBack) changeToMenuScene();
}

void ResultScene::changeToMenuScene() {
    if (isSceneChange) return;
    // Set before the replacement starts, because this scene can still get presses during the 1.5
    // second fade.
    isSceneChange = true;
    menuDoc->unableMenu();
    eng::Director::get().replaceScene(MenuScene::createScene(), kMenuFadeSeconds);
}
