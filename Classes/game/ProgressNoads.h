// The strip on the top banner that shows, under a dot of each colour, the total pips of that colour's
// dice on the board (GameData::colorDotCnt, kept by the dice). It steps itself every frame, so it
// follows the board whatever the HUD is doing, as long as the scene clock runs. With the element marks
// on, each dot also carries its element's mark, the same as on the dice.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "model/TransUtils.h"

class ProgressNoads : public eng::Node {
public:
    ProgressNoads();
    std::string className() const override { return "ProgressNoads"; }

    // Every child fades to the opacity (0..255) over t seconds.
    void fadeAction(float opacity, float t);
    void update(float dt) override;

    // Shows or hides the marks on the dots after the options' switch changed.
    void renewMark();

    eng::Label* getCountLabel(int c) const { return countLabels[c]; }
    eng::Sprite* getMarkSpr(int c) const { return markSprs[c]; }

private:
    void generateColor();
    void generateMark();
    void generateLabel();
    void updateLabel();

    eng::Size visibleSize;
    std::array<eng::Sprite*, TransUtils::kColorCount> markSprs{};
    std::array<eng::Label*, TransUtils::kColorCount> countLabels{};
    std::array<int32_t, TransUtils::kColorCount> shownCounts{};
};
