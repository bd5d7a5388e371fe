#include "bridge/native/ServiceScreen.h"

#include "bridge/SoundManager.h"
#include "model/TransUtils.h"

namespace {

constexpr const char* kPixel = "texture/share/pixel.png";
constexpr float kPixelSize = 4;
constexpr int kShadeOpacity = 200;
constexpr eng::Color3 kPanelColor{246, 246, 246};
constexpr float kTitleFontSize = 80;
constexpr float kCloseInset = 90;

}  // namespace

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
    touchListener->began = [](const eng::Touch&) { return true; };
    addTouchListener(touchListener);

    keyListener = std::make_shared<eng::KeyListener>();
    keyListener->swallow = true;
    keyListener->released = [this](int code) {
        if (code == eng::kKeyBack) close();
    };
    addKeyListener(keyListener);
}

// Safe from its own listeners: input collects them before calling any, and a node that leaves the
// tree is freed only after the frame.
void ServiceScreen::close() { removeFromParent(); }
