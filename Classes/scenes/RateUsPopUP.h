// The one-time question "Rate Us ?" over the menu, with a yes and a no button. Yes opens the game's
// page in the app store; both answers close it. While it is up it takes every touch, so nothing of the
// menu below can be pressed.
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"

class RateUsPopUP : public eng::Node {
public:
    static constexpr int kShadeOpacity = 200;
    static constexpr float kLabelFontSize = 120;
    static constexpr float kLabelRise = 180;
    static constexpr float kButtonSpread = 200;
    static constexpr float kButtonDrop = 150;
    // The yes image is drawn at four times its size.
    static constexpr float kYesScale = 4.0f;

    RateUsPopUP();
    std::string className() const override { return "RateUsPopUP"; }

    void onYesBtn();
    void onNoBtn();

    eng::ImageButton* getYesBtn() const { return yesBtn; }
    eng::ImageButton* getNoBtn() const { return noBtn; }

private:
    void generateBg();
    void generateLabel();
    void generaetBtns();
    void generateTouch();

    eng::Size visibleSize;
    // Kept for tests and for the touch order; the tree owns the buttons.
    eng::ImageButton* yesBtn = nullptr;
    eng::ImageButton* noBtn = nullptr;
    std::shared_ptr<eng::TouchListener> touchListener;
};
