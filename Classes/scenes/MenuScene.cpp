/*
 * Builds the menu in one pass, generateContent(), either at once or when the splash goes, and
 * leaves it by one path, changeToGameScene(). Until the content is built its node pointers are
 * null, so leaving relies on that pass having run. The store decides what appears: the new-run
 * flag hides or shows the saved dice and wave, and the best wave and the rating flag decide about
 * the question. GameData carries the choice of a hidden start across to the battle.
 */
#include "scenes/MenuScene.h"

#include <memory>

#include "bridge/DeviceCommunicator.h"
#include "game/GameScene.h"
#include "game/SaveNotice.h"
#include "model/GameData.h"
#include "model/GameRecordData.h"
#include "model/TransUtils.h"
#include "scenes/MenuBoardBg.h"
#include "scenes/MenuDoc.h"
#include "scenes/MenuSceneBg.h"
#include "scenes/RateUsPopUP.h"
#include "scenes/SceneDecor.h"
#include "scenes/SplashLayer.h"
#include "store/UserData.h"

eng::Scene* MenuScene::createScene() {
    auto* scene = eng::create<eng::Scene>();
    auto* layer = eng::create<MenuScene>();
    scene->addChild(layer);
    scene->addChild(eng::create<SaveNotice>());
    // With the splash pending, only the cover is set up here; its callback builds the content
    // later.
    if (GameData::getInstance()->isSplash)
        layer->initSplash();
    else
        layer->generateContent();
    return scene;
}

MenuScene::MenuScene() : visibleSize(eng::Director::get().visibleSize()) {}

MenuScene::~MenuScene() = default;

bool MenuScene::initSplash() {
    coverWithSplash(this, [this] { generateContent(); });
    return true;
}

void MenuScene::generateContent() {
    // A second call would add another set of nodes and another key listener.
    if (isBuilt) return;
    isBuilt = true;
    GameData::getInstance()->isCountDot = false;
    waveLabel = nullptr;
    isSceneChange = false;
    generateBg();
    generateMenuDoc();
    generateStartBtn();
    generateDiceAndProgressInfo();
    generateTopWaveLabel();
    renewNightModeBg();
    generateRateUs();
    generateKeyListener();
}

void MenuScene::generateBg() {
    sceneBg = eng::create<MenuSceneBg>();
    addChild(sceneBg);
    boardPic = eng::create<MenuBoardBg>();
    addChild(boardPic);
}

void MenuScene::generateMenuDoc() {
    menuDoc = eng::create<MenuDoc>();
    addChild(menuDoc);
}

void MenuScene::generateStartBtn() {
    eng::ButtonMenu* menu = SceneDecor::generateButtonMenu(this);
    playBtn = SceneDecor::generateTopButton(menu, visibleSize, "texture/ui/playbtn.png",
                                            "texture/ui/playbtn_s.png", [this] { changeToGameScene(false); });

    hiddenBtn = eng::create<eng::ImageButton>("texture/ui/miniplaybtn.png", "texture/ui/miniplaybtn_s.png",
                                              [this](eng::ImageButton*) {
                                                  SceneDecor::playButtonSound();
                                                  changeToGameScene(true);
                                              });
    // Anchored at the middle of its right side, so the whole button lies inside the screen, flush
    // with the edge.
    hiddenBtn->setAnchor({1.0f, 0.5f});
    hiddenBtn->setPosition(visibleSize.width, kHiddenBtnY);
    // Transparent but neither hidden nor disabled.
    hiddenBtn->setOpacity(0);
    menu->addChild(hiddenBtn, 2);

    startLabel = SceneDecor::generateTitleLabel("Start", visibleSize);
    addChild(startLabel);
}

void MenuScene::generateDiceAndProgressInfo() {
    UserData* store = UserData::getInstance();
    // A non-zero flag means no run is in progress. waveLabel then stays null, which
    // changeToGameScene() has to allow for.
    if (store->getSystemData(UserData::kNewGame) != 0) return;
    // The record is owned here and freed when the method returns, so nothing added to the menu may
    // keep pointers into it.
    std::unique_ptr<GameRecordData> record(store->getGameRecrodData(UserData::kRecordSlot));
    if (!record) return;

    if (const std::vector<DiceData*>* cells = record->getDiceDatas())
        SceneDecor::generateSavedDice(this, *cells);

    const ProgressData* progress = record->getProgressData();
    // A record without progress data is still shown, as "Wave 0".
    int64_t stage = progress ? progress->stageNum : 0;
    // The saved wave is written as plain digits, unlike every other wave label.
    waveLabel = SceneDecor::generateLabel("Wave " + std::to_string(stage), SceneDecor::kTitleFontSize,
                                          {visibleSize.width / 2, SceneDecor::kWaveLabelY});
    addChild(waveLabel);
}

void MenuScene::generateTopWaveLabel() {
    topWaveLabel = SceneDecor::generateTopWaveLabel(visibleSize);
    addChild(topWaveLabel);
}

void MenuScene::renewNightModeBg() {
    nightBg = SceneDecor::generateNightBg(visibleSize);
    // There may be no night background to add; nightBg is null then.
    if (nightBg) addChild(nightBg);
}

// The flag must still be non-zero and the best wave above the beginner's limit: 20 is not enough,
// 21 is.
bool MenuScene::isCanRateUsPopUp() const {
    // Without a page to rate on the question is never asked, and its flag waits for a build with one.
    if (!DeviceCommunicator::hasStoreUrl()) return false;
    UserData* store = UserData::getInstance();
    return store->getSystemData(UserData::kRateRate) != 0 &&
           store->getSystemData(UserData::kBestStage) > TransUtils::kBeginnerBestWave;
}

void MenuScene::generateRateUs() {
    if (!isCanRateUsPopUp()) return;
    addChild(eng::create<RateUsPopUP>(), kRateUsLocalOrder);
    // Cleared as soon as the question is shown, not when it is answered, so closing the game
    // without an answer doesn't bring it back.
    UserData::getInstance()->setSystemDataTable(UserData::kRateRate, 0);
}

// Comes last in generateContent(), so keys do nothing here while the splash still covers the
// scene.
void MenuScene::generateKeyListener() {
    keyListener = std::make_shared<eng::KeyListener>();
    keyListener->released = [this](int code) { onKeyReleased(code); };
    addKeyListener(keyListener);
}

void MenuScene::onKeyReleased(int code) {
    if (code == eng::kKeyBack) DeviceCommunicator::onBackKey();
}

void MenuScene::changeToGameScene(bool hidden) {
    // Both start buttons stay enabled during the fade. Without this check a second press would
    // schedule another scene change, and could also switch the hidden start on or off.
    if (isSceneChange) return;
    isSceneChange = true;
    if (hidden) DeviceCommunicator::onToast(kHiddenStartToast);
    // Written for a normal start too, so that a hidden start chosen earlier doesn't carry over. It
    // has to be set before the battle scene is created below.
    GameData::getInstance()->isHiddenStart = hidden;

    sceneBg->sceneChangeAction();
    menuDoc->sceneChangeAction();
    startLabel->runAction(eng::act::fadeOut(kFadeSeconds));
    topWaveLabel->runAction(eng::act::fadeOut(kFadeSeconds));
    // Exists only when a saved run was shown.
    if (waveLabel) waveLabel->runAction(eng::act::fadeOut(kFadeSeconds));
    menuDoc->unableMenu();

    // The wait equals the fade time, so the scene is replaced once the fades have run their half
    // second. The battle is created only then, not at the press.
    runAction(eng::act::seq(eng::act::delay(kFadeSeconds), eng::act::call([] {
                                eng::Director::get().replaceScene(GameScene::createScene());
                            })));
}
