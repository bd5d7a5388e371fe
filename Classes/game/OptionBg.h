// The options screen's background: a full-screen plate in the installation's theme colour, the credit
// picture and the title "Option".
#pragma once

#include <string>

#include "engine/Engine.h"

class OptionBg : public eng::Node {
public:
    OptionBg();
    std::string className() const override { return "OptionBg"; }

    eng::Sprite* getWhiteBg() const { return whiteBg; }
    eng::Label* getTitleLabel() const { return titleLabel; }

private:
    void generateWhiteBg();
    void genearteCredit();
    void generateLabel();

    eng::Size visibleSize;
    eng::Sprite* whiteBg = nullptr;
    eng::Sprite* creditSpr = nullptr;
    eng::Label* titleLabel = nullptr;
};
