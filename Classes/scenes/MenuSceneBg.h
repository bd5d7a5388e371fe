// The menu's background: the full-screen colour of the player's background choice and the title
// banner.
#pragma once

#include <string>

#include "engine/Engine.h"

class MenuSceneBg : public eng::Node {
public:
    MenuSceneBg();
    std::string className() const override { return "MenuSceneBg"; }

    // The background stays as it is while the menu leaves.
    void sceneChangeAction() {}

    eng::Sprite* getBgSpr() const { return bgSpr; }
    eng::Sprite* getBannerSpr() const { return bannerSpr; }

private:
    void generateWhiteBg();
    void generateBanner();

    eng::Size visibleSize;
    eng::Sprite* bgSpr = nullptr;
    eng::Sprite* bannerSpr = nullptr;
};
