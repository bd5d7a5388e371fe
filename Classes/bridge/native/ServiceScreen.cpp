/*
 * Builds a modal panel out of plates, labels and invisible buttons, and supplies the pieces from
 * which derived screens fill it. The constructor lays down the background, the title and the close
 * button, then registers the touch and key listeners. Plates and texts share one global order,
 * while the button menus sit one above, so that they are offered a touch before the screen's own
 * listener takes it. Closing removes the node from the tree, and entering and leaving the tree are
 * noted in the run log.
 */
#include "bridge/native/ServiceScreen.h"

#include "bridge/SoundManager.h"
#include "engine/core/RunRecorder.h"
#include "model/TransUtils.h"

namespace {

constexpr const char* kPixel = "texture/share/pixel.png";
// Plates and tap areas divide their size by this to get a scale, so it has to agree with the side
// of the pixel image. A tab 420 wide gets the scale 105.
constexpr float kPixelSize = 4;
constexpr int kShadeOpacity = 200;
constexpr eng::Color3 kPanelColor{246, 246, 246};
constexpr float kTitleFontSize = 80;
constexpr float kCloseInset = 90;
constexpr float kTabTop = 1900;
constexpr float kTabHeight = 110;
constexpr float kTabWidth = 420;
constexpr float kTabFontSize = 44;
constexpr float kTabLineHeight = 6;
constexpr float kButtonFontSize = 44;

}  // namespace

// The background goes in first so that the title and the button, added later, lie over it. The
// title is centred between the panel's edges, at (70 + 1172) / 2 = 621.
ServiceScreen::ServiceScreen(const std::string& title) {
    setGlobalOrder(kGlobalOrder);
    generateBg();
    addText(title, kTitleFontSize, {(kPanelLeft + kPanelRight) / 2, kTitleY}, 0.5f);
    generateCloseBtn();
    generateInput();
}

eng::Label* ServiceScreen::addText(const std::string& text, float size, eng::Vec2 at, float anchorX,
                                   eng::Color3 tint) {
    auto* label = eng::create<eng::Label>(text, TransUtils::kFont, size);
    label->setAnchor({anchorX, 0.5f});
    label->setPosition(at);
    label->setTint(tint);
    label->setGlobalOrder(kGlobalOrder);
    addChild(label);
    return label;
}

// The anchor at the lower left corner makes position and scale follow directly from the corners:
// the plate grows right and up from (left, bottom).
eng::Sprite* ServiceScreen::addPlate(float left, float bottom, float right, float top, eng::Color3 tint,
                                     int opacity) {
    auto* plate = eng::create<eng::Sprite>(kPixel);
    plate->setAnchor({0, 0});
    plate->setPosition(left, bottom);
    plate->setScale((right - left) / kPixelSize, (top - bottom) / kPixelSize);
    plate->setTint(tint);
    plate->setOpacity(opacity);
    plate->setGlobalOrder(kGlobalOrder);
    addChild(plate);
    return plate;
}

// Each area gets a menu of its own at the screen's order plus one; at the screen's own order it
// would compete with the listener that swallows touches.
void ServiceScreen::addTapArea(float left, float bottom, float right, float top,
                               std::function<void()> tapped) {
    auto* menu = eng::create<eng::ButtonMenu>();
    menu->setPosition(0, 0);
    menu->setGlobalOrder(kGlobalOrder + 1);
    addChild(menu);
    auto* btn =
        eng::create<eng::ImageButton>(kPixel, kPixel, [tapped = std::move(tapped)](eng::ImageButton*) {
            SoundManager::effectSound(SoundManager::kBtnSound, false);
            tapped();
        });
    btn->setAnchor({0, 0});
    btn->setPosition(left, bottom);
    btn->setScale((right - left) / kPixelSize, (top - bottom) / kPixelSize);
    // Invisible through opacity instead of being hidden, as the button still has to take touches.
    btn->setOpacity(0);
    btn->setImageGlobalOrder(kGlobalOrder + 1);
    menu->addChild(btn);
}

// Tabs start at x = 70 + 50 = 120 and are 420 wide, so the second starts at 540. Two end at 960; a
// third would end at 1380, past the panel's right edge at 1172. The returned height is 1900 - 110
// - 6 = 1784, below the dark line, where the content can begin.
float ServiceScreen::addTabs(const std::vector<std::string>& names, size_t selected,
                             std::function<void(size_t)> chosen) {
    const float bottom = kTabTop - kTabHeight;
    auto leftOf = [](size_t i) { return kPanelLeft + kInset + static_cast<float>(i) * kTabWidth; };
    for (size_t i = 0; i < names.size(); ++i)
        addPlate(leftOf(i), bottom, leftOf(i) + kTabWidth, kTabTop, i == selected ? kDarkPlate : kLightPlate);
    addPlate(kPanelLeft + kInset, bottom - kTabLineHeight, kPanelRight - kInset, bottom, kDarkPlate);
    for (size_t i = 0; i < names.size(); ++i) {
        const bool on = i == selected;
        addText(names[i], kTabFontSize, {leftOf(i) + kTabWidth / 2, bottom + kTabHeight / 2}, 0.5f,
                on ? eng::kWhite : kQuietText);
        // The selected tab gets no tap area, so tapping it neither sounds nor calls back. An empty
        // chosen leaves the strip without any. Each area holds its own copy of the callback and
        // its index.
        if (!on && chosen)
            addTapArea(leftOf(i), bottom, leftOf(i) + kTabWidth, kTabTop, [chosen, i] { chosen(i); });
    }
    return bottom - kTabLineHeight;
}

// The plate comes before the text because both have the same global order. The tap area covers the
// same corners, so what is seen is what can be pressed.
void ServiceScreen::addTextButton(const std::string& text, float left, float bottom, float right, float top,
                                  std::function<void()> tapped) {
    addPlate(left, bottom, right, top, kDarkPlate);
    addText(text, kButtonFontSize, {(left + right) / 2, (bottom + top) / 2}, 0.5f, eng::kWhite);
    addTapArea(left, bottom, right, top, std::move(tapped));
}

// The shade follows the visible size, while the panel has fixed design coordinates. At opacity 200
// of 255 the scene still shows through.
void ServiceScreen::generateBg() {
    eng::Size visible = eng::Director::get().visibleSize();
    addPlate(0, 0, visible.width, visible.height, eng::kBlack, kShadeOpacity);
    addPlate(kPanelLeft, kPanelBottom, kPanelRight, kPanelTop, kPanelColor);
}

void ServiceScreen::generateCloseBtn() {
    auto* menu = eng::create<eng::ButtonMenu>();
    menu->setPosition(0, 0);
    menu->setGlobalOrder(kGlobalOrder + 1);
    addChild(menu);
    auto* btn = eng::create<eng::ImageButton>(kCloseImage, kCloseSelectedImage, [this](eng::ImageButton*) {
        SoundManager::effectSound(SoundManager::kBtnSound, false);
        close();
    });
    btn->setAnchor({0.5f, 0.5f});
    btn->setPosition(kPanelRight - kCloseInset, kTitleY);
    btn->setImageGlobalOrder(kGlobalOrder + 1);
    menu->addChild(btn);
}

void ServiceScreen::generateInput() {
    // The close button's menu is asked first (it draws above); every other touch ends here.
    touchListener = std::make_shared<eng::TouchListener>();
    touchListener->swallow = true;
    // Returning true claims the touch wherever it lands, on the panel or on the shade, so a tap
    // outside the panel does not close the screen.
    touchListener->began = [](const eng::Touch&) { return true; };
    addTouchListener(touchListener);

    keyListener = std::make_shared<eng::KeyListener>();
    keyListener->swallow = true;
    // Acts on release, and on the back key alone. The lambda holds a plain this, so the listener
    // must not be called after the screen is gone.
    keyListener->released = [this](int code) {
        if (code == eng::kKeyBack) close();
    };
    addKeyListener(keyListener);
}

// Safe from its own listeners: input collects them before calling any, and a node that leaves the
// tree is freed only after the frame.
void ServiceScreen::close() { removeFromParent(); }

// Noted here and in onExit instead of in close(), so a screen that leaves the tree by another way
// still has its opening paired with a closing.
void ServiceScreen::onEnter() {
    eng::Node::onEnter();
    eng::RunRecorder::note(eng::LogEvent::ModalOpened);
}

// Mirrors onEnter: the note comes before the base class takes the node out.
void ServiceScreen::onExit() {
    eng::RunRecorder::note(eng::LogEvent::ModalClosed);
    eng::Node::onExit();
}
