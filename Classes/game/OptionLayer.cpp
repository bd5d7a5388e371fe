/*
 * Builds the options panel and turns each press into a setting, a popup or a change of scene. The
 * bars come first because the switch buttons are their children, and the first redraw needs both
 * the texts and the buttons. A switch press flips its flag, writes it to the store and then
 * redraws the rows from the current flags, so a handler must change the flag before it redraws.
 * The night and mark switches also act beyond their rows, on a dimmer and on the nodes of the
 * running scene. The ways back to the menu meet in one function that lets only the first call
 * through.
 */
#include "game/OptionLayer.h"

#include "battle/DiceTower.h"
#include "bridge/SoundManager.h"
#include "game/ButtonImages.h"
#include "game/GameUiLayer.h"
#include "game/HowToPopUp.h"
#include "game/OptionBg.h"
#include "game/ProgressNoads.h"
#include "game/SceneRoutes.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {

constexpr ButtonImages kMuteImages{"texture/option/mutebtn.png", "texture/option/mutebtn_s.png"};
constexpr ButtonImages kNightImages{"texture/option/nightmodebtn.png", "texture/option/nightmodebtn_s.png"};
constexpr ButtonImages kSpeedImages{"texture/option/simplemodebtn.png", "texture/option/simplemodebtn_s.png"};
constexpr ButtonImages kMarkImages{"texture/option/elementmarkbtn.png",
                                   "texture/option/elementmarkbtn_s.png"};

// The rows count in this step from the middle of the screen: speed +300, sound +150, night 0, main
// menu -150, give up -300, marks -450.
constexpr float kBarStep = 150;
constexpr float kBarTextX = 40;
constexpr float kBarTextSize = 60;
// The switch is anchored at its right edge, so it sticks out this far past the bar's right end.
constexpr float kSwitchOverhang = 5;
constexpr float kHowToScaleX = 1.4f;
constexpr float kHowToScaleY = 1.1f;
constexpr int kHowToDepth = 10;
// One below the banner image (30) and two below the pip strip (31), so the dimmer darkens neither
// of them.
constexpr float kNightGlobalOrder = 29;
constexpr float kNightFadeTime = 0.5f;
constexpr float kMenuFadeTime = 1.5f;
// The HUD's button container is raised above the panel while the scene fades to the menu.
constexpr int kLeavingMenuDepth = 30;

UserData* store() { return UserData::getInstance(); }
// Any value but 0 counts as set; the switches themselves write only 1 or 0.
bool stored(const char* key) { return store()->getSystemData(key) != 0; }

// Walks the whole tree below the node and picks the dice and the strip by their type, so nobody
// has to keep a list of them.
void renewMarksBelow(eng::Node& node) {
    if (auto* die = dynamic_cast<DiceTower*>(&node)) die->renewMark();
    if (auto* strip = dynamic_cast<ProgressNoads*>(&node)) strip->renewMark();
    for (eng::Node* child : node.children()) renewMarksBelow(*child);
}

// Shows a switch's state: the normal image is the state, the pressed one its opposite.
void showSwitch(eng::Label* label, eng::ImageButton* btn, bool on, const ButtonImages& images) {
    label->setText(on ? "On" : "Off");
    label->setTint(on ? eng::kWhite : eng::kBlack);
    images.showOn(btn, !on);
}

}  // namespace

OptionLayer::OptionLayer() : visibleSize(eng::Director::get().visibleSize()) {
    isLeaving = false;
    isSpeedeMode = stored(UserData::kSuperSpeedOn);
    isBuilding = true;
    generateBg();
    generateBar();
    generateBtn();
    renewLabelAndBtn();
    renewNightModeBg();
    isBuilding = false;
}

// Defined here because the header only declares HowToPopUp, and releasing the counted popup needs
// the full class.
OptionLayer::~OptionLayer() = default;

void OptionLayer::generateBg() {
    optionBg = eng::create<OptionBg>();
    addChild(optionBg);
}

void OptionLayer::generateBar() {
    const float w = visibleSize.width, h = visibleSize.height;
    // Hands the bar back and the label out through the reference. The label is a child of the bar,
    // so its position counts from the bar's corner; it stays empty until renewLabelAndBtn writes
    // On or Off.
    auto makeBar = [this, w, h](float dy, eng::Label*& label) {
        auto* bar = eng::create<eng::Sprite>("texture/option/bar.png");
        bar->setPosition(w / 2, h / 2 + dy);
        addChild(bar);
        label = eng::create<eng::Label>("", TransUtils::kFont, kBarTextSize);
        label->setAnchor({0.0f, 0.5f});
        label->setPosition(kBarTextX, bar->contentSize().height / 2);
        bar->addChild(label);
        return bar;
    };
    speedBar = makeBar(2 * kBarStep, speedLabel);
    muteBar = makeBar(kBarStep, muteLabel);
    nightBar = makeBar(0, nightLabel);
    // In the free space under Give Up, one more step down: the rows above stay where they were.
    markBar = makeBar(-3 * kBarStep, markLabel);
}

// The member function passed as press is called on this panel. The container sits at the bar's
// origin, so the button can be placed by the bar's own size. The images given here are only a
// start: renewLabelAndBtn sets the pair that fits the flag.
eng::ImageButton* OptionLayer::generateSwitch(eng::Sprite* bar, const ButtonImages& images,
                                              void (OptionLayer::*press)()) {
    auto* barMenu = eng::create<eng::ButtonMenu>();
    barMenu->setPosition(0, 0);
    bar->addChild(barMenu);
    auto* btn =
        eng::create<eng::ImageButton>(images.normal, images.pressed, [this, press](eng::ImageButton*) {
            (this->*press)();
            SoundManager::effectSound(SoundManager::kBtnSound, false);
        });
    btn->setAnchor({1.0f, 0.5f});
    btn->setPosition(bar->contentSize().width + kSwitchOverhang, bar->contentSize().height / 2);
    barMenu->addChild(btn);
    return btn;
}

void OptionLayer::generateBtn() {
    speedBtn = generateSwitch(speedBar, kSpeedImages, &OptionLayer::simplemode);
    muteBtn = generateSwitch(muteBar, kMuteImages, &OptionLayer::mute);
    nightBtn = generateSwitch(nightBar, kNightImages, &OptionLayer::nightmode);
    markBtn = generateSwitch(markBar, kMarkImages, &OptionLayer::elementmark);

    const float w = visibleSize.width, h = visibleSize.height;
    auto* panelMenu = eng::create<eng::ButtonMenu>();
    panelMenu->setPosition(0, 0);
    addChild(panelMenu);
    // Moves the action into the returned handler, which therefore needs nothing of this function
    // once the buttons are built.
    auto clicked = [](std::function<void()> act) {
        return [act = std::move(act)](eng::ImageButton*) {
            act();
            SoundManager::effectSound(SoundManager::kBtnSound, false);
        };
    };
    mainMenuBtn =
        eng::create<eng::ImageButton>("texture/option/mainmenubtn.png", "texture/option/mainmenubtn_s.png",
                                      clicked([this] { gotoMenuScene(); }));
    mainMenuBtn->setPosition(w / 2, h / 2 - kBarStep);
    panelMenu->addChild(mainMenuBtn);

    giveUpBtn = eng::create<eng::ImageButton>("texture/option/giveupbtn.png",
                                              "texture/option/giveupbtn_s.png", clicked([this] {
                                                  // Both store calls come before gotoMenuScene, which
                                                  // makes the menu scene at once, so that scene is
                                                  // already built on the ended run.
                                                  store()->setSystemDataTable(UserData::kNewGame, 1);
                                                  store()->runEnds();
                                                  gotoMenuScene();
                                              }));
    giveUpBtn->setPosition(w / 2, h / 2 - 2 * kBarStep);
    panelMenu->addChild(giveUpBtn);

    howToBtn = eng::create<eng::ImageButton>("texture/option/howtobtn.png", "texture/option/howtobtn_s.png",
                                             clicked([this] { openHowTo(); }));
    // Anchored at its top left corner, so the scaling widens it to the right and downwards and the
    // insets from the screen's edge and the banner hold.
    howToBtn->setAnchor({0.0f, 1.0f});
    howToBtn->setScale(kHowToScaleX, kHowToScaleY);
    howToBtn->setPosition(TransUtils::kSideInset, h - TransUtils::kCornerInset - TransUtils::kBannerHeight);
    panelMenu->addChild(howToBtn);
}

// ---------------------------------------------------------------- switches

void OptionLayer::mute() {
    GameData* gd = GameData::getInstance();
    const bool muted = !stored(UserData::kMute);
    store()->setSystemDataTable(UserData::kMute, muted ? 1 : 0);
    // The sound row is drawn from this copy, not from the store, so it must be set before the
    // redraw.
    gd->isMute = muted;
    renewLabelAndBtn();
}

void OptionLayer::nightmode() {
    // Written first, because both calls below read the flag back from the store.
    store()->setSystemDataTable(UserData::kNightMode, stored(UserData::kNightMode) ? 0 : 1);
    renewLabelAndBtn();
    renewNightModeBg();
}

void OptionLayer::simplemode() {
    isSpeedeMode = !isSpeedeMode;
    store()->setSystemDataTable(UserData::kSuperSpeedOn, isSpeedeMode ? 1 : 0);
    renewLabelAndBtn();
}

void OptionLayer::elementmark() {
    GameData* gd = GameData::getInstance();
    // The strip's marks follow this copy, so it has to change before renewElementMarks walks the
    // scene.
    gd->isElementMark = !gd->isElementMark;
    store()->setSystemDataTable(UserData::kElementMark, gd->isElementMark ? 1 : 0);
    renewLabelAndBtn();
    renewElementMarks();
}

void OptionLayer::renewElementMarks() {
    if (eng::Scene* scene = eng::Director::get().runningScene()) renewMarksBelow(*scene);
}

// Redraws all four rows whichever one changed. Sound and marks are read from GameData, night from
// the store and speed from this panel's own field.
void OptionLayer::renewLabelAndBtn() {
    // The sound and night rows read "Off" while their stored flag is set; the speed row reads "On".
    showSwitch(muteLabel, muteBtn, !GameData::getInstance()->isMute, kMuteImages);
    showSwitch(nightLabel, nightBtn, !stored(UserData::kNightMode), kNightImages);
    showSwitch(speedLabel, speedBtn, isSpeedeMode, kSpeedImages);
    showSwitch(markLabel, markBtn, GameData::getInstance()->isElementMark, kMarkImages);
}

// Call it once for each change of the flag: every call with the flag set adds a dimmer.
void OptionLayer::renewNightModeBg() {
    if (stored(UserData::kNightMode)) {
        auto* dim = eng::create<eng::Sprite>("texture/share/pixel.png");
        // Anchored at the bottom centre, so the height grows upwards from the panel's lower edge
        // into the battle view.
        dim->setAnchor({0.5f, 0.0f});
        dim->setPosition(visibleSize.width / 2, 0);
        // Two screens high: it covers this screen and the battle screen above it.
        dim->setScale(visibleSize.width / 4, visibleSize.height / 2);
        dim->setTint(eng::kBlack);
        dim->setGlobalOrder(kNightGlobalOrder);
        dim->setOpacity(0);
        addChild(dim);
        if (isBuilding)
            dim->setOpacity(kNightDimOpacity);
        else
            dim->runAction(eng::act::fadeTo(kNightFadeTime, kNightDimOpacity));
        nightDimSpr = dim;
    } else if (nightDimSpr) {
        // A fade-in may still be running; it is stopped first so that it does not pull against the
        // fade-out.
        nightDimSpr->stopAllActions();
        nightDimSpr->runAction(eng::act::seq(eng::act::fadeTo(kNightFadeTime, 0), eng::act::removeSelf()));
        // Let go at once, while the tree still holds the sprite until removeSelf. Switching night
        // on again during the fade gets a new dimmer and leaves the old one to finish.
        nightDimSpr.reset();
    }
}

// ---------------------------------------------------------------- leaving and how-to

void OptionLayer::gotoMenuScene() {
    // The flag is not cleared again, so presses during the 1.5 second fade cannot start a second
    // scene change.
    if (isLeaving) return;
    isLeaving = true;
    // The parent, the container and the start button are each looked up and may be absent; then
    // only the raising is skipped and the scene still changes.
    if (eng::Node* hud = parent()) {
        if (eng::Node* hudMenu = hud->childByTag(GameUiLayer::kMenuTag)) {
            if (auto* start = dynamic_cast<eng::ImageButton*>(hudMenu->childByTag(GameUiLayer::kStartBtnTag)))
                start->setImageGlobalOrder(0);
            // Depth 30 against the panel's 20 (kHudDepth).
            hudMenu->setLocalOrder(kLeavingMenuDepth);
        }
    }
    eng::Director::get().replaceScene(SceneRoutes::menuScene(), kMenuFadeTime);
}

void OptionLayer::openHowTo() {
    howToPopUp = eng::create<HowToPopUp>();
    // The callback captures nothing, so it does not depend on this panel still being there.
    howToPopUp->setCallBackFunc([] { GameData::getInstance()->changePlayState(PlayState::Options); });
    addChild(howToPopUp.get(), kHowToDepth);
}
