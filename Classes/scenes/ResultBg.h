// The result scene's background: the full-screen colour of the player's background choice and the
// title banner, as on the menu.
#pragma once

#include <string>

#include "engine/Engine.h"

class ResultBg : public eng::Node {
public:
    ResultBg();
    std::string className() const override { return "ResultBg"; }

    eng::Sprite* getBgSpr() const { return bgSpr; }
    eng::Sprite* getBannerSpr() const { return bannerSpr; }

private:
    void generateBanner();

    eng::Size visibleSize;
    eng::Sprite* bgSpr = nullptr;
    eng::Sprite* bannerSpr = nullptr;
};
