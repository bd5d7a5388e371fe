// A screen of the stand-in's game service, laid over whatever scene is running: a dark shade, a
// light panel with a title and a close button. While it is up it holds every touch and the back key,
// which closes it, as the platform's own screens do over the game. The two screens fill the panel.
// A run log hears of each screen that opens and closes (ModalOpened, ModalClosed): while one is up,
// the game's own controls hear nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

class ServiceScreen : public eng::Node {
public:
    explicit ServiceScreen(const std::string& title);
    std::string className() const override { return "ServiceScreen"; }

    // Above everything the scenes draw, below the toasts.
    static constexpr float kGlobalOrder = 35;
    static constexpr const char* kCloseImage = "texture/howto/xbtn.png";
    static constexpr const char* kCloseSelectedImage = "texture/howto/xbtn_s.png";
    // The plates of the screens: a chosen tab and the buttons; rows and the other tabs.
    static constexpr eng::Color3 kDarkPlate{50, 62, 80};
    static constexpr eng::Color3 kLightPlate{226, 226, 226};

    void close();
    void onEnter() override;
    void onExit() override;

protected:
    // Panel space: design units, the panel's inside from kPanelLeft to kPanelRight.
    static constexpr float kPanelLeft = 70;
    static constexpr float kPanelRight = 1172;
    static constexpr float kPanelBottom = 120;
    static constexpr float kPanelTop = 2088;
    static constexpr float kTitleY = 1985;
    static constexpr float kInset = 50;
    // The tint of the screens' lesser texts: headings, descriptions and dates.
    static constexpr eng::Color3 kQuietText{90, 90, 90};

    // A label of the screen's text colours, anchored at (anchorX, 0.5).
    eng::Label* addText(const std::string& text, float size, eng::Vec2 at, float anchorX,
                        eng::Color3 tint = eng::kBlack);
    // A flat rectangle of the panel, by its corners.
    eng::Sprite* addPlate(float left, float bottom, float right, float top, eng::Color3 tint,
                          int opacity = 255);
    // A rectangle that calls `tapped` (with the button sound) when pressed and released inside it;
    // it draws nothing, so a plate and a text under it show what it is.
    void addTapArea(float left, float bottom, float right, float top, std::function<void()> tapped);
    // A strip of tabs of equal width from the panel's left, under the title, `selected` drawn dark;
    // tapping another calls `chosen` with its index. Returns the strip's bottom.
    float addTabs(const std::vector<std::string>& names, size_t selected, std::function<void(size_t)> chosen);
    // A plate with a centred text that calls `tapped`: the screens' buttons.
    void addTextButton(const std::string& text, float left, float bottom, float right, float top,
                       std::function<void()> tapped);

private:
    void generateBg();
    void generateCloseBtn();
    void generateInput();

    std::shared_ptr<eng::TouchListener> touchListener;
    std::shared_ptr<eng::KeyListener> keyListener;
};
