// The full-screen how-to-play page with a close button. While it is up it claims every touch and
// GameData's playState is Waiting; its close callback restores the state of whoever opened it
// (the HUD: 1, the options panel: 3). It removes itself shortly after it is closed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"

class HowToPopUp : public eng::Node {
public:
    HowToPopUp();
    std::string className() const override { return "HowToPopUp"; }

    void setCallBackFunc(std::function<void()> f) { callBackFunc = std::move(f); }
    // Fades the popup out and removes it; the callback does not run.
    void cleanAction();

    eng::ImageButton* getCloseBtn() const { return closeBtn; }
    eng::Sprite* getHowToBg() const { return howToBg; }
    eng::Sprite* getHowToSpr() const { return howToSpr; }

private:
    void generateHowTo();
    void generateTouch();
    void spawnAction();
    void onClose();

    eng::Size visibleSize;
    eng::Sprite* howToBg = nullptr;
    eng::Sprite* howToSpr = nullptr;
    eng::ImageButton* closeBtn = nullptr;
    eng::ButtonMenu* closeMenu = nullptr;
    std::shared_ptr<eng::TouchListener> touchListener;
    std::function<void()> callBackFunc;
};
