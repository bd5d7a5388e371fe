/*
 * Builds one column for each colour, a dot with a mark on it and a number below, and keeps the
 * numbers equal to GameData's totals. All of it starts transparent and fades in together. After
 * that the per-frame update compares each total with the one last written and touches only the
 * labels that differ.
 */
#include "game/ProgressNoads.h"

#include "battle/DiceTower.h"
#include "game/UpgradeDoc.h"
#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {
constexpr float kDotY = 15;
constexpr float kDotScale = 2.0f;
// The mark image is drawn at a die's size; the strip's dots are half as large.
constexpr float kMarkScale = 0.5f;
// Sixty below the dots, which sit at 15.
constexpr float kLabelY = -45;
constexpr float kFontSize = 50;
// Above the banner image (global order 30).
constexpr float kStripGlobalOrder = 31;
constexpr float kFadeInTime = 0.5f;
constexpr float kOpaque = 255;
}  // namespace

ProgressNoads::ProgressNoads() : visibleSize(eng::Director::get().visibleSize()) {
    generateColor();
    generateMark();
    generateLabel();
    enableUpdate();
    // Must follow the three generators, since the fade reaches only children already added.
    fadeAction(kOpaque, kFadeInTime);
}

void ProgressNoads::generateColor() {
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        auto* dot = eng::create<eng::Sprite>("texture/dice/dot.png");
        dot->setTint(TransUtils::diceTypeToDiceColor(c));
        dot->setGlobalOrder(kStripGlobalOrder);
        dot->setScale(kDotScale);
        dot->setPosition(UpgradeDoc::columnX(c), kDotY);
        dot->setOpacity(0);
        addChild(dot);
    }
}

void ProgressNoads::generateMark() {
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        markSprs[c] = eng::create<eng::Sprite>(DiceTower::markImage(c));
        // Added after the dots, at the same global order: drawn on them.
        markSprs[c]->setGlobalOrder(kStripGlobalOrder);
        markSprs[c]->setScale(kMarkScale);
        markSprs[c]->setPosition(UpgradeDoc::columnX(c), kDotY);
        markSprs[c]->setOpacity(0);
        addChild(markSprs[c]);
    }
    renewMark();
}

// Switches visibility and leaves opacity alone, so a hidden mark still takes part in the fades and
// appears at the right strength. The loop uses every entry, so all the marks must exist first.
void ProgressNoads::renewMark() {
    const bool on = GameData::getInstance()->isElementMark;
    for (eng::Sprite* mark : markSprs) mark->setVisible(on);
}

void ProgressNoads::generateLabel() {
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        countLabels[c] = eng::create<eng::Label>("0", TransUtils::kFont, kFontSize);
        countLabels[c]->setTint(eng::kWhite);
        countLabels[c]->setGlobalOrder(kStripGlobalOrder);
        countLabels[c]->setPosition(UpgradeDoc::columnX(c), kLabelY);
        countLabels[c]->setOpacity(0);
        addChild(countLabels[c]);
        // Matches the "0" just written; a total of 0 then needs no first update.
        shownCounts[c] = 0;
    }
}

void ProgressNoads::fadeAction(float opacity, float t) {
    for (eng::Node* child : children()) child->runAction(eng::act::fadeTo(t, static_cast<int>(opacity)));
}

void ProgressNoads::update(float) { updateLabel(); }

void ProgressNoads::updateLabel() {
    const auto& totals = GameData::getInstance()->colorDotCnt;
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        // Sets no text while the total stands still: going from 9 to 12 rewrites the label once,
        // and the next frame finds 12 equal to 12.
        if (totals[c] == shownCounts[c]) continue;
        // Plain decimal: the strip has no room for separators.
        countLabels[c]->setText(std::to_string(totals[c]));
        shownCounts[c] = totals[c];
    }
}
