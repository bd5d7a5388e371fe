/*
 * Builds three labels straight into the HUD node it is given and keeps plain pointers to them, so
 * later renewals only replace text. The run's numbers come from GameData and the best wave from
 * UserData, which is read once, at construction. The wave and progress texts change only when
 * their renew method is called.
 */
#include "game/HudLabels.h"

#include <cstdint>
#include <string>

#include "game/HudDecor.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {

constexpr float kWaveLabelDrop = 550;

std::string waveText() {
    return "Wave " + TransUtils::NumCovertDotString(GameData::getInstance()->stageNum->getNum());
}

}  // namespace

HudLabels::HudLabels(eng::Node* hud) {
    generateWaveLabel(hud);
    generateProgressLabel(hud);
    generateTopScoreLabel(hud);
}

void HudLabels::generateWaveLabel(eng::Node* hud) {
    const eng::Size visible = eng::Director::get().visibleSize();
    waveLabel = HudDecor::makeLabel(waveText(), 80, eng::kBlack);
    waveLabel->setPosition(visible.width / 2, visible.height - kWaveLabelDrop);
    hud->addChild(waveLabel);
}

void HudLabels::generateProgressLabel(eng::Node* hud) {
    const eng::Size visible = eng::Director::get().visibleSize();
    progressLabel = HudDecor::makeLabel("", 80, eng::kBlack);
    progressLabel->setPosition(visible.width / 2, visible.height - kWaveLabelDrop);
    // It sits exactly on the wave label, so it stays transparent until it is faded in; otherwise
    // the two texts would overlap.
    progressLabel->setOpacity(0);
    hud->addChild(progressLabel);
}

void HudLabels::generateTopScoreLabel(eng::Node* hud) {
    const eng::Size visible = eng::Director::get().visibleSize();
    const int64_t best = UserData::getInstance()->getSystemData(UserData::kBestStage);
    topScoreLabel = HudDecor::makeLabel("Top " + TransUtils::NumCovertDotString(best), 40, eng::kBlack);
    topScoreLabel->setAnchor({1.0f, 1.0f});
    topScoreLabel->setPosition(visible.width - TransUtils::kSideInset,
                               visible.height - TransUtils::kCornerInset - TransUtils::kBannerHeight);
    hud->addChild(topScoreLabel);
}

void HudLabels::renewWaveLabel() { waveLabel->setText(waveText()); }

void HudLabels::renewProgressLabel() {
    GameData* gd = GameData::getInstance();
    // Between waves the counters are ignored, so a label that is still fading out keeps its last
    // text.
    if (!gd->isWave) return;
    progressLabel->setText(TransUtils::NumCovertDotString(gd->waveCleanCnt) + "/" +
                           TransUtils::NumCovertDotString(gd->waveEnemyCnt));
}
