#include "battle/ElecMissile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "model/TransUtils.h"

namespace {

constexpr int kBoltGlobalOrder = 2;
// The bolt is the 4-unit pixel image, 22 units wide.
constexpr float kBoltWidthScale = 5.5f;
constexpr float kBoltFadeTime = 0.3f;
// Turns the bolt, drawn upwards from its anchor, along the direction to the victim (clockwise degrees).
constexpr float kBoltTurn = 270;

}  // namespace

ElecMissile::ElecMissile() {
    dataInit();
    generateSpr();
}

void ElecMissile::dataInit() {
    baseDataInit(TransUtils::kColorElectric);
    chainCnt = static_cast<int>(TransUtils::upgradeElementFromType(type));
}

void ElecMissile::attackToTarget() {
    setPosition(targetPosInParent());
    target->demaged(demage, true);
    elecAttack();
    die();
}

void ElecMissile::die() {
    setIsIgnore(true);
    elecEffect({0, 0});
    fadeAway();
}

void ElecMissile::elecEffect(eng::Vec2 offset) { paintEffect(offset); }

void ElecMissile::elecAttack() {
    if (!target || target->getIsIgnore() || targetVec == nullptr) return;
    const EnemyList& list = *targetVec;
    int n = static_cast<int>(list.size());
    if (n <= 1) return;
    auto found = std::find(list.begin(), list.end(), target.get());
    // A target no longer on the path leaves nothing to chain from.
    if (found == list.end()) return;
    int cnt = std::clamp(chainCnt, 0, n - 1);
    // From the engine's block pool: a chain is picked for every bolt that lands.
    std::vector<int, eng::PoolAllocator<int>> chosen{static_cast<int>(found - list.begin())};
    for (int k = 0; k < cnt; ++k) {
        int pick = 0;
        do {
            pick = eng::Random::intIn(0, n - 1);
        } while (std::find(chosen.begin(), chosen.end(), pick) != chosen.end());
        chosen.push_back(pick);
    }
    eng::Vec2 from = target->position();
    for (size_t i = 1; i < chosen.size(); ++i) {
        Enemy* victim = list[static_cast<size_t>(chosen[i])];
        elecChain(victim->position());
        elecEffect(victim->position() - from);
        victim->demaged(demage, false);
    }
}

void ElecMissile::elecChain(eng::Vec2 p) {
    eng::Node* board = effectParent();
    if (board == nullptr) return;
    eng::Vec2 d = p - target->position();
    auto* bolt = eng::create<eng::Sprite>("texture/share/pixel.png");
    bolt->setOpacity(255);
    bolt->setGlobalOrder(kBoltGlobalOrder);
    bolt->setTint(TransUtils::diceTypeToDiceColor(type));
    bolt->setAnchor({0.5f, 0});
    bolt->setPosition(effectPos());
    float imageHeight = bolt->contentSize().height;
    bolt->setScale(kBoltWidthScale, imageHeight > 0 ? d.length() / imageHeight : 0);
    float angle = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
    bolt->setRotation(-angle - kBoltTurn);
    board->addChild(bolt);
    bolt->runAction(eng::act::seq(eng::act::fadeOut(kBoltFadeTime / speedFactor()), eng::act::removeSelf()));
}
