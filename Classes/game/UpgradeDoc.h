// The upgrade panel at the bottom of the battle screen: one die-shaped button per colour, showing the
// colour's upgrade level, its damage and its element value, with the coin cost of the next level above
// it. Releasing an affordable button buys one level; holding any button shows the colour's balloon.
// Levels and coins live in GameData and the store; the panel only shows them and spends coins.
//
// The six columns' x positions (columnX) are shared with the pip-total strip and the balloon.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "model/TransUtils.h"

class InfoBalloon;

class UpgradeDoc : public eng::Node {
public:
    static constexpr int kShadeTag = 100;
    static constexpr float kBtnY = 130;
    static constexpr float kCoinRowY = 240;
    static constexpr float kBalloonY = 250;

    UpgradeDoc();
    std::string className() const override { return "UpgradeDoc"; }

    // Centre x of colour c's column.
    static float columnX(int c);
    // The element text of a colour at its current level, with the colour's decoration ("-3%", "x2").
    static std::string elementText(int c);

    // The panel tick, called by the HUD's tick.
    void update(float dt) override;
    void btnsEnabled(bool on);
    void gameOverAction(float t);
    bool isCanUpgrade(int c) const;
    void upgradeComplete(int c);

    eng::ImageButton* getColorBtn(int c) const { return colorBtns[c]; }
    eng::Label* getLevelLabel(int c) const { return levelLabels[c]; }
    eng::Label* getDemageLabel(int c) const { return demageLabels[c]; }
    eng::Label* getElementLabel(int c) const { return elementLabels[c]; }
    eng::Label* getCoinLabel(int c) const { return coinLabels[c]; }
    eng::Sprite* getCoinSpr(int c) const { return coinSprs[c]; }
    InfoBalloon* getInfoBalloon() const { return infoBalloon; }

private:
    void generateDocBg();
    void generateCoinBg();
    void generateCoinPart();
    void generateColorBtn();
    void generateBtnParts(int c);
    void generateInfoBalloon();
    void spawnAction();
    void renewLabel();
    void renewCoinPartPos();
    void renewBtnEnabled();
    void updateInfoBalloon();
    void upgradeAction(int c);
    // Every visible part of the panel (the shades excepted: they follow affordability).
    std::vector<eng::Node*> visibleParts() const;

    eng::Size visibleSize;
    eng::Sprite* docBg = nullptr;
    eng::Sprite* coinBg = nullptr;
    std::array<eng::Sprite*, TransUtils::kColorCount> coinSprs{};
    std::array<eng::Sprite*, TransUtils::kColorCount> elementIcons{};
    std::array<eng::Sprite*, TransUtils::kColorCount> demageIcons{};
    std::array<eng::Label*, TransUtils::kColorCount> coinLabels{};
    std::array<eng::ImageButton*, TransUtils::kColorCount> colorBtns{};
    std::array<eng::Label*, TransUtils::kColorCount> levelLabels{};
    std::array<eng::Label*, TransUtils::kColorCount> demageLabels{};
    std::array<eng::Label*, TransUtils::kColorCount> elementLabels{};
    std::array<eng::Sprite*, TransUtils::kColorCount> rims{};
    InfoBalloon* infoBalloon = nullptr;
    int64_t shownCoin = 0;
};
