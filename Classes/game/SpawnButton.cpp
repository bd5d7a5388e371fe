/*
 * Sells dice through one button. Each check by updateSpawnBtn compares the coins with the next
 * cost and enables or shades the button, while a press passes the HUD's lock and goes on to
 * spawnDice. The cost is derived from the spawn counter, so raising that counter is what makes the
 * next die's price apply. The label therefore has to be renewed after every purchase.
 */
#include "game/SpawnButton.h"

#include <cstdint>
#include <optional>

#include "bridge/SoundManager.h"
#include "game/HudDecor.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {

constexpr float kCostY = 50;
constexpr float kCostDx = 17.5f;
constexpr float kCoinGap = 5;
constexpr float kShadeTime = 0.3f;
constexpr int kShadeOpacity = 100;

GameData* game() { return GameData::getInstance(); }
int64_t nextCost() { return TransUtils::spawnCostBySpawnCnt(game()->diceSpawnCnt->getNum()); }

}  // namespace

SpawnButton::SpawnButton(eng::ButtonMenu* menu, std::function<bool()> locked) : locked(std::move(locked)) {
    generateSpawnBtn(menu);
}

void SpawnButton::generateSpawnBtn(eng::ButtonMenu* menu) {
    spawnBtn = eng::create<eng::ImageButton>("texture/ui/spawnbtn.png", "texture/ui/spawnbtn_s.png",
                                             [this](eng::ImageButton*) {
                                                 // Checked before the sound, so a refused press is
                                                 // silent.
                                                 if (game()->isWaveClear || locked()) return;
                                                 SoundManager::effectSound(SoundManager::kBtnSound, false);
                                                 spawnDice();
                                             });
    spawnBtn->setPosition(eng::Director::get().visibleSize().width / 2, HudDecor::kButtonRowY);
    menu->addChild(spawnBtn);
    const eng::Size bs = spawnBtn->contentSize();

    auto* shade = eng::create<eng::Sprite>("texture/ui/spawnbtn_un.png");
    shade->setTint(eng::kBlack);
    shade->setPosition(bs.width / 2, bs.height / 2);
    shade->setOpacity(0);
    spawnBtn->addChild(shade, 1, kShadeTag);

    spawnCoinSpr = eng::create<eng::Sprite>("texture/share/coin.png");
    spawnCoinSpr->setScale(0.5f);
    spawnCoinSpr->setPosition(bs.width / 2, kCostY);
    spawnBtn->addChild(spawnCoinSpr);

    spawnCoinLabel = HudDecor::makeLabel("", 30, eng::kBlack);
    spawnCoinLabel->setPosition(bs.width / 2 + kCostDx, kCostY);
    spawnBtn->addChild(spawnCoinLabel);
    renewSpawnCoin();
}

// The button's enabled flag remembers the last state, so a fade starts only when the coins cross
// the cost and not on every check. With a cost of 30, 29 coins shade the button and exactly 30
// free it.
void SpawnButton::updateSpawnBtn() {
    if (game()->isWaveClear) return;
    const int64_t coins = game()->coin->getNum();
    const int64_t cost = nextCost();
    eng::Node* shade = spawnBtn->childByTag(kShadeTag);
    if (spawnBtn->isEnabled() && coins < cost) {
        spawnBtn->setEnabled(false);
        HudDecor::restart(shade, eng::act::fadeTo(kShadeTime, kShadeOpacity));
    } else if (!spawnBtn->isEnabled() && coins >= cost) {
        spawnBtn->setEnabled(true);
        HudDecor::restart(shade, eng::act::fadeOut(kShadeTime));
    }
}

// The text stays centred and the icon moves: a 40-wide cost puts the coin 25 left of the button's
// middle (5 + 40 / 2), an 80-wide one 45.
void SpawnButton::renewSpawnCoin() {
    spawnCoinLabel->setText(TransUtils::NumCovertDotString(nextCost()));
    const float x = spawnBtn->contentSize().width / 2 - kCoinGap - spawnCoinLabel->contentSize().width / 2;
    spawnCoinSpr->setPosition(x, spawnCoinSpr->position().y);
}

// Does not compare coins with the cost itself; the disabled button keeps an unaffordable press
// from getting here.
void SpawnButton::spawnDice() {
    GameData* gd = game();
    if (gd->playState != PlayState::Playing || gd->isWaveClear || !spawnFunc) return;
    // Between waves the new die (stored by the board), the charge and the spawn counter reach the store
    // together or not at all.
    std::optional<UserData::Transaction> purchase;
    // Opened before the board places the die, because that step already writes to the store, and
    // held until the function returns.
    if (!gd->isWave) purchase.emplace();
    if (!spawnFunc()) return;
    // The charge must come before the counter goes up, or nextCost would already give the price of
    // the following die.
    gd->coin->sumNum(-nextCost());
    gd->diceSpawnCnt->sumNum(1);
    renewSpawnCoin();
    if (!gd->isWave) {
        UserData::getInstance()->coinDataRecord(UserData::kRecordSlot);
        UserData::getInstance()->spawnCntRecord(UserData::kRecordSlot);
    }
}
