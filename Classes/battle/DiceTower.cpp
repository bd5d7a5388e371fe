#include "battle/DiceTower.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "battle/DiceDot.h"
#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {

constexpr int kShadowOrder = 0;
constexpr int kFaceOrder = 2;
constexpr int kDotOrder = 3;
constexpr int kMixAreaOrder = 10;

constexpr float kAppearTime = 0.2f;
constexpr int kBlinkOpacity = 50;
constexpr float kBlinkTime = 0.3f;
constexpr int kDimOpacity = 170;
constexpr float kDimTime = 0.5f;
constexpr float kHighlightOffTime = 0.3f;

constexpr float kDot = 28;      // pip offset on faces of one to five pips
constexpr float kDotTall = 45;  // vertical pip offset on the six face

// Pip offsets from the die's centre, by pip count, in pip order. The logo die stacks its seven at the
// centre (they are hidden).
const std::vector<eng::Vec2>& dotLayout(int pips) {
    // The index is the pip count itself, so the empty entry 0 must stay. Callers have to pass
    // 0..kMaxDots, as nothing here checks the range.
    static const std::array<std::vector<eng::Vec2>, DiceTower::kMaxDots + 1> layouts = {{
        {},
        {{0, 0}},
        {{-kDot, -kDot}, {kDot, kDot}},
        {{-kDot, -kDot}, {0, 0}, {kDot, kDot}},
        {{-kDot, -kDot}, {kDot, -kDot}, {-kDot, kDot}, {kDot, kDot}},
        {{-kDot, -kDot}, {kDot, -kDot}, {0, 0}, {-kDot, kDot}, {kDot, kDot}},
        {{-kDot, -kDotTall}, {kDot, -kDotTall}, {-kDot, 0}, {kDot, 0}, {-kDot, kDotTall}, {kDot, kDotTall}},
        std::vector<eng::Vec2>(DiceTower::kMaxDots, eng::Vec2{0, 0}),
    }};
    return layouts[static_cast<size_t>(pips)];
}

// Where the pips are drawn around a mark, by pip count, in pip order: the corners and the middles of
// the sides of a ring clear of the mark, each pip drawn at or near its own corner; a centre pip goes
// to the bottom middle.
const std::vector<eng::Vec2>& ringLayout(int pips) {
    constexpr float r = DiceTower::kRingDot;
    static const std::array<std::vector<eng::Vec2>, DiceTower::kMaxDots + 1> layouts = {{
        {},
        {{0, -r}},
        {{-r, -r}, {r, r}},
        {{-r, -r}, {0, -r}, {r, r}},
        {{-r, -r}, {r, -r}, {-r, r}, {r, r}},
        {{-r, -r}, {r, -r}, {0, -r}, {-r, r}, {r, r}},
        {{-r, -r}, {r, -r}, {-r, 0}, {r, 0}, {-r, r}, {r, r}},
        std::vector<eng::Vec2>(DiceTower::kMaxDots, eng::Vec2{0, 0}),
    }};
    return layouts[static_cast<size_t>(pips)];
}

}  // namespace

eng::Vec2 DiceTower::ringDrawing(int pips, int i) {
    return ringLayout(std::clamp(pips, kMinDots, kMaxDots))[static_cast<size_t>(i)];
}

DiceTower::DiceTower(int colour, int pips)
    : colorIndex(colour), diceDotNum(std::clamp(pips, kMinDots, kMaxDots)) {
    dataInit();
    generateDiceSpr();
    generateEdgeSpr();
    generateShadow();
    generateDot();
    renewMark();
    spawnAction();
    countDots();
}

DiceTower::~DiceTower() { uncountDots(); }

void DiceTower::countDots() {
    GameData* gd = GameData::getInstance();
    // A colour outside the six (a damaged save) has no entry to count in.
    if (isTalvex() || !gd->isCountDot || !TransUtils::isColor(colorIndex)) return;
    countedBattle = gd->getCountDotBattle();
    countedColour = colorIndex;
    countedPips = diceDotNum;
    gd->colorDotCnt[static_cast<size_t>(countedColour)] += countedPips;
}

void DiceTower::uncountDots() {
    GameData* gd = GameData::getInstance();
    if (countedBattle == 0 || countedBattle != gd->getCountDotBattle()) return;
    int32_t& total = gd->colorDotCnt[static_cast<size_t>(countedColour)];
    total -= countedPips;
    assert(total >= 0 && "a pip total below zero: a die took off pips it never added");
    countedBattle = 0;
}

void DiceTower::dataInit() {
    // Clears the pointer that generateDiceSpr fills, so dataInit has to run before it.
    mixAreaSpr = nullptr;
    isIgnore = false;
    isCanAttack = false;
    shotIndex = 0;
    attackTimer = 0;
    renewAttackDelay();
}

void DiceTower::renewAttackDelay() {
    // A base delay of 1.2 s with three pips gives a shot every 0.4 s.
    attackDelay = TransUtils::diceTypeToActtackDelay(colorIndex) / static_cast<float>(diceDotNum);
}

void DiceTower::generateDiceSpr() {
    bodySpr = eng::create<eng::Sprite>("texture/dice/body.png");
    addChild(bodySpr, kFaceOrder);
    // The highlight is a second copy of the face above the pips. It starts hidden and fully
    // transparent until a drag calls mixAreaBgOn.
    mixAreaSpr = eng::create<eng::Sprite>("texture/dice/body.png");
    mixAreaSpr->setVisible(false);
    mixAreaSpr->setOpacity(0);
    addChild(mixAreaSpr, kMixAreaOrder);
    if (isTalvex()) bodySpr->setImage("texture/icon/talvex.png");
}

void DiceTower::generateEdgeSpr() {
    edgeSpr = eng::create<eng::Sprite>("texture/dice/edge.png");
    edgeSpr->setTint(TransUtils::diceTypeToDiceColor(colorIndex));
    addChild(edgeSpr, kFaceOrder);
}

void DiceTower::generateShadow() {
    shadowSpr = eng::create<eng::Sprite>("texture/dice/shadow.png");
    addChild(shadowSpr, kShadowOrder);
}

void DiceTower::generateDot() {
    for (int i = 0; i < diceDotNum; ++i) {
        auto* dot = eng::create<DiceDot>(colorIndex, i);
        diceDots.push_back(dot);
        addChild(dot, kDotOrder);
        if (isTalvex()) dot->setVisible(false);
    }
    const std::vector<eng::Vec2>& layout = dotLayout(diceDotNum);
    // Entry i of the layout belongs to pip i, so the layout order is also the firing order.
    for (size_t i = 0; i < diceDots.size(); ++i) diceDots[i]->setOriginPos(layout[i]);
}

const std::string& DiceTower::markImage(int colour) {
    static const std::array<std::string, TransUtils::kColorCount> images = [] {
        std::array<std::string, TransUtils::kColorCount> paths;
        for (size_t c = 0; c < paths.size(); ++c)
            paths[c] = "texture/dice/mark/" + std::to_string(c) + ".png";
        return paths;
    }();
    // Out-of-range colours get the nearest image, -1 the first and 9 the last. The returned
    // reference stays valid because the array is static.
    return images[static_cast<size_t>(std::clamp(colour, 0, TransUtils::kColorCount - 1))];
}

void DiceTower::renewMark() {
    // A colour outside the six (a damaged save) has no element to show.
    const bool show = GameData::getInstance()->isElementMark && TransUtils::isColor(colorIndex);
    placePipDrawings(show);
    if (!show) {
        if (markSpr != nullptr) markSpr->setVisible(false);
        return;
    }
    const std::string& image = markImage(colorIndex);
    if (markSpr == nullptr) {
        // Drawn at its image's size, at the centre of the face.
        markSpr = eng::create<eng::Sprite>(image);
        // Above the face and rim, below the pips.
        addChild(markSpr, kFaceOrder);
    } else if (markSpr->image() != image) {
        markSpr->setImage(image);
    }
    markSpr->setVisible(true);
}

void DiceTower::placePipDrawings(bool onRing) {
    if (onRing == pipsOnRing) return;
    pipsOnRing = onRing;
    for (DiceDot* dot : diceDots) {
        if (!onRing) {
            dot->setDrawing({0, 0}, 1);
            continue;
        }
        const eng::Vec2 at = ringDrawing(diceDotNum, dot->getIndex());
        dot->setDrawing(at - dot->getOriginPos(), kRingDotScale);
    }
}

void DiceTower::update(float dt) {
    shotsThisFrame = 0;
    // The speed colour's interval follows its upgrade level, and the logo die changes colour.
    if (colorIndex == TransUtils::kColorSpeed || isTalvex()) renewAttackDelay();
    // The pips go before attackReady, so missiles spent in this step no longer count towards the
    // limit in flight.
    for (DiceDot* dot : diceDots) dot->update(dt);
    attackReady(dt);
}

void DiceTower::attackReady(float dt) {
    attackTimer += dt;
    if (attackTimer < attackDelay) return;
    if (shotsThisFrame >= kMaxShotsPerFrame || missilesInFlight() >= kMaxMissilesInFlight) {
        // One shot stays due for the next frame; the rest of the backlog goes.
        attackTimer = attackDelay;
        return;
    }
    isCanAttack = true;
    attackTimer -= attackDelay;
}

size_t DiceTower::missilesInFlight() const {
    size_t n = 0;
    for (const DiceDot* dot : diceDots) n += dot->getMissiles().size();
    return n;
}

void DiceTower::attackEnemy(EnemyList* enemies) {
    diceDots[static_cast<size_t>(shotIndex)]->shotMissile(enemies);
    ++shotsThisFrame;
    changeAttackIndex();
    // Cleared before attackReady(0), which may set it again; the other way round a due second shot
    // would be lost.
    isCanAttack = false;
    attackReady(0);
    // Comes after the launch, so the missile still has the colour the die showed. The interval of
    // the new colour applies from the next update.
    changeTalvex();
}

void DiceTower::changeAttackIndex() {
    ++shotIndex;
    if (shotIndex >= diceDotNum) shotIndex = 0;
}

void DiceTower::changeTalvex() {
    if (!isTalvex()) return;
    // The draw covers every colour, so the current one can come up again. The pips keep their own
    // type and have to be told.
    colorIndex = eng::Random::intIn(0, TransUtils::kColorCount - 1);
    edgeSpr->setTint(TransUtils::diceTypeToDiceColor(colorIndex));
    for (DiceDot* dot : diceDots) dot->setType(colorIndex);
    renewMark();
}

void DiceTower::gameOverAction(float t) {
    for (DiceDot* dot : diceDots) dot->gameOverAction(t);
}

void DiceTower::spawnAction() {
    setScale(0);
    runAction(eng::act::seq(eng::act::delay(0),
                            eng::act::ease(eng::Ease::QuartOut, eng::act::scaleTo(kAppearTime, 1.0f))));
}

void DiceTower::cleanAction() {
    // The die stays in the scene for the 0.2 s it takes to shrink and then removes itself.
    runAction(eng::act::seq(eng::act::ease(eng::Ease::QuartOut, eng::act::scaleTo(kAppearTime, 0.0f)),
                            eng::act::removeSelf()));
}

void DiceTower::mixAreaBgOn(bool same) {
    // A second touch may start a new drag before the first ended: never stack two highlights.
    mixAreaSpr->stopAllActions();
    mixAreaSpr->setVisible(true);
    mixAreaSpr->setOpacity(0);
    if (same) {
        mixAreaSpr->setTint(eng::kWhite);
        // One blink goes from 0 to 50 and back in 0.6 s and repeats until mixAreaBgOff stops it.
        mixAreaSpr->runAction(eng::act::repeatForever(
            eng::act::seq(eng::act::fadeTo(kBlinkTime, kBlinkOpacity), eng::act::fadeTo(kBlinkTime, 0))));
    } else {
        mixAreaSpr->setTint(eng::kBlack);
        mixAreaSpr->runAction(eng::act::fadeTo(kDimTime, kDimOpacity));
    }
}

void DiceTower::mixAreaBgOff() {
    if (mixAreaSpr == nullptr) return;
    // The endless blink must be stopped first, or it would keep changing the opacity against the
    // fade.
    mixAreaSpr->stopAllActions();
    mixAreaSpr->runAction(eng::act::fadeTo(kHighlightOffTime, 0));
}
