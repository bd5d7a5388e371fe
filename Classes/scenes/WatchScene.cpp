/*
 * Lays out the watch's screen and keeps its texts and buttons in step with the RunWatch that owns
 * it. The constructor picks the replay view or the failure message by whether the watch has a
 * world, then adds controls and input. Buttons change only the watch's state, its speed, pause or
 * leaving flag, and RunWatch acts on it before the next frame. refresh reads that state back, from
 * the buttons and after each advance, so nothing about the replay is stored here.
 */
#include "scenes/WatchScene.h"

#include "bridge/SoundManager.h"
#include "model/TransUtils.h"
#include "scenes/RunWatch.h"
#include "scenes/WatchWorld.h"

namespace {

constexpr const char* kPixel = "texture/share/pixel.png";
constexpr float kPixelSize = 4;
constexpr eng::Color3 kBgColor{28, 34, 46};
constexpr eng::Color3 kBarColor{50, 62, 80};
constexpr eng::Color3 kSpeedColor{82, 96, 118};
constexpr eng::Color3 kQuietText{186, 196, 210};
// The strip of controls under the replay, as tall as the replay leaves free.
constexpr float kBarHeight = TransUtils::kDesignHeight * (1 - WatchScene::kViewScale);
constexpr float kControlsY = 130;
constexpr float kStatusY = 272;
constexpr float kEdgeInset = 40;
constexpr float kImageBtnScale = 0.5f;
// The play image is a smaller one: shown about as tall as pause.
constexpr float kPlayBtnScale = 0.85f;
constexpr float kPauseX = 140;
constexpr float kLeaveX = TransUtils::kDesignWidth - 140;
constexpr float kFirstSpeedX = 420;
// Centres fall at 420, 621 and 822; with plates 170 wide that leaves 31 units between neighbours.
constexpr float kSpeedGap = 201;
constexpr float kSpeedWidth = 170;
constexpr float kSpeedHeight = 110;
constexpr float kSpeedFontSize = 56;
constexpr float kStatusFontSize = 44;
constexpr float kMessageTitleSize = 64;
constexpr float kMessageSize = 44;
constexpr float kMessageY = 1300;
constexpr float kMessageGap = 110;
// Above the replay, which stands at the layer's own order.
constexpr float kControlsOrder = 1;

}  // namespace

// RunWatch has to open the log before creating this layer, as the choice between view and message
// is made once. refresh comes last because it writes to labels and buttons that generateControls
// creates.
WatchScene::WatchScene(RunWatch* watch) : watch(watch) {
    generateBg();
    if (watch->world() != nullptr)
        generateView();
    else
        generateMessage();
    generateControls();
    generateInput();
    refresh();
}

std::string WatchScene::speedText(int framesPerFrame) { return "\u00d7" + std::to_string(framesPerFrame); }

// The anchor says which part of the text stands at the given x: 0 its left end, 0.5 its middle, 1
// its right end. The status line uses 0 and 1 so that its two labels grow towards each other from
// the screen's edges.
eng::Label* WatchScene::addText(const std::string& text, float size, eng::Vec2 at, float anchorX) {
    auto* label = eng::create<eng::Label>(text, TransUtils::kFont, size);
    label->setAnchor({anchorX, 0.5f});
    label->setPosition(at);
    label->setGlobalOrder(kControlsOrder);
    addChild(label);
    return label;
}

// Stretches the pixel image to the wanted size from its lower left corner: a speed plate of 170 by
// 110 gets the scales 42.5 and 27.5.
eng::Sprite* WatchScene::addPlate(float left, float bottom, float width, float height, eng::Color3 tint) {
    auto* plate = eng::create<eng::Sprite>(kPixel);
    plate->setAnchor({0, 0});
    plate->setPosition(left, bottom);
    plate->setScale(width / kPixelSize, height / kPixelSize);
    plate->setTint(tint);
    plate->setGlobalOrder(kControlsOrder);
    addChild(plate);
    return plate;
}

void WatchScene::generateBg() {
    // Put back to order 0 from the controls' order that addPlate gives; otherwise this full-size
    // plate would cover the replay.
    addPlate(0, 0, TransUtils::kDesignWidth, TransUtils::kDesignHeight, kBgColor)->setGlobalOrder(0);
    addPlate(0, 0, TransUtils::kDesignWidth, kBarHeight, kBarColor);
}

// At scale 0.85 the replay leaves 0.15 of the width, split into 0.075 on each side. It stands on
// the bar, which takes 0.15 of the height, so together they fill the screen from bottom to top.
void WatchScene::generateView() {
    auto* view = eng::create<eng::StageView>(&watch->world()->stage());
    view->setPosition(TransUtils::kDesignWidth * (1 - kViewScale) / 2, kBarHeight);
    view->setScale(kViewScale);
    addChild(view);
}

void WatchScene::generateMessage() {
    const float centre = TransUtils::kDesignWidth / 2;
    addText(kCannotWatch, kMessageTitleSize, {centre, kMessageY}, 0.5f);
    addText(watch->message(), kMessageSize, {centre, kMessageY - kMessageGap}, 0.5f)->setTint(kQuietText);
}

void WatchScene::generateControls() {
    // This text stays as it is when there is no world; with one, refresh replaces it by the title
    // with launch and wave.
    titleLabel = addText(watch->title(), kStatusFontSize, {kEdgeInset, kStatusY}, 0);
    stateLabel = addText("", kStatusFontSize, {TransUtils::kDesignWidth - kEdgeInset, kStatusY}, 1);
    stateLabel->setTint(kQuietText);
    menu = eng::create<eng::ButtonMenu>();
    menu->setPosition(0, 0);
    menu->setGlobalOrder(kControlsOrder);
    addChild(menu);
    auto* leave = eng::create<eng::ImageButton>(kLeaveImage, kLeaveSelectedImage, [this](eng::ImageButton*) {
        SoundManager::effectSound(SoundManager::kBtnSound, false);
        // Only sets a flag. The layer and this button are torn down by RunWatch between frames,
        // not inside the button's own callback.
        watch->leave();
    });
    leave->setAnchor({0.5f, 0.5f});
    leave->setScale(kImageBtnScale);
    leave->setPosition(kLeaveX, kControlsY);
    leave->setImageGlobalOrder(kControlsOrder);
    menu->addChild(leave);
    // Without a world pauseBtn stays null and the speed lists stay empty, so refresh has to return
    // before it uses them.
    if (watch->world() == nullptr) return;
    pauseBtn = eng::create<eng::ImageButton>(kPauseImage, kPauseSelectedImage, [this](eng::ImageButton*) {
        SoundManager::effectSound(SoundManager::kBtnSound, false);
        watch->togglePause();
        refresh();
    });
    pauseBtn->setAnchor({0.5f, 0.5f});
    pauseBtn->setScale(kImageBtnScale);
    pauseBtn->setPosition(kPauseX, kControlsY);
    pauseBtn->setImageGlobalOrder(kControlsOrder);
    menu->addChild(pauseBtn);
    // Going through kSpeeds in order keeps speedPlates and speedLabels at the same indices as the
    // speeds, which refresh relies on.
    for (size_t i = 0; i < std::size(RunWatch::kSpeeds); ++i)
        generateSpeedBtn(RunWatch::kSpeeds[i], kFirstSpeedX + kSpeedGap * static_cast<float>(i));
}

// A plate with its speed on it; the button over it is invisible, so only the plate shows which
// speed plays.
void WatchScene::generateSpeedBtn(int framesPerFrame, float x) {
    // addPlate wants a corner while x is the centre: for x 420 the plate starts at 335, and its
    // bottom is 130 - 55 = 75.
    speedPlates.push_back(
        addPlate(x - kSpeedWidth / 2, kControlsY - kSpeedHeight / 2, kSpeedWidth, kSpeedHeight, kSpeedColor));
    speedLabels.push_back(addText(speedText(framesPerFrame), kSpeedFontSize, {x, kControlsY}, 0.5f));
    auto* btn = eng::create<eng::ImageButton>(kPixel, kPixel, [this, framesPerFrame](eng::ImageButton*) {
        SoundManager::effectSound(SoundManager::kBtnSound, false);
        watch->setSpeed(framesPerFrame);
        refresh();
    });
    btn->setAnchor({0.5f, 0.5f});
    btn->setScale(kSpeedWidth / kPixelSize, kSpeedHeight / kPixelSize);
    btn->setPosition(x, kControlsY);
    btn->setOpacity(0);
    menu->addChild(btn);
}

void WatchScene::generateInput() {
    // The controls' menu is asked first (it draws above); every other touch ends here.
    touchListener = std::make_shared<eng::TouchListener>();
    touchListener->swallow = true;
    touchListener->began = [](const eng::Touch&) { return true; };
    addTouchListener(touchListener);
    keyListener = std::make_shared<eng::KeyListener>();
    keyListener->swallow = true;
    // Other keys are ignored. As with the button, leaving takes effect at the next frame.
    keyListener->released = [this](int code) {
        if (code == eng::kKeyBack) watch->leave();
    };
    addKeyListener(keyListener);
}

void WatchScene::refresh() {
    const WatchWorld* world = watch->world();
    if (world == nullptr) {
        stateLabel->setText("");
        return;
    }
    // A run over several launches names the one playing.
    const std::string launch =
        world->sessionCount() > 1 ? " \u00b7 Launch " + std::to_string(world->session() + 1) : "";
    // The launch is shown counting from one: session 2 of several reads "Launch 3", while a run of
    // a single launch names none.
    titleLabel->setText(watch->title() + launch + " \u00b7 Wave " + std::to_string(world->wave()));
    // The first case that holds wins, so the order is the priority: a reason for stopping hides
    // the plain end, and a replay that is over says so even while paused. The speed is shown only
    // when the battle is really being played.
    if (!world->stopReason().empty())
        stateLabel->setText(world->stopReason());
    else if (world->ended())
        stateLabel->setText(kOverText);
    else if (watch->isPaused())
        stateLabel->setText(kPausedText);
    else if (!world->inBattle())
        stateLabel->setText(kStartingText);
    else
        stateLabel->setText(speedText(watch->speed()));
    // The button shows what a press will do, not the present state. Image and scale have to change
    // together, because the play image needs 0.85 where pause needs 0.5 to look equally tall.
    if (watch->isPaused()) {
        pauseBtn->setImages(kPlayImage, kPlaySelectedImage);
        pauseBtn->setScale(kPlayBtnScale);
    } else {
        pauseBtn->setImages(kPauseImage, kPauseSelectedImage);
        pauseBtn->setScale(kImageBtnScale);
    }
    // The chosen speed is a white plate with dark text, the others the reverse. A speed set on the
    // watch that is not in kSpeeds would leave no plate marked.
    for (size_t i = 0; i < speedPlates.size(); ++i) {
        const bool chosen = RunWatch::kSpeeds[i] == watch->speed();
        speedPlates[i]->setTint(chosen ? eng::kWhite : kSpeedColor);
        speedLabels[i]->setTint(chosen ? kBarColor : eng::kWhite);
    }
}
