/*
 * Turns cell, colour and wave numbers into positions, tints, costs, strengths and text. The
 * upgrade functions turn away a colour outside the six with isColor() and only then ask levelOf()
 * for its level in GameData, so a result follows the live level at the moment of the call. The
 * wave functions consult isBossWave() in the same way. Fractional results are brought back to
 * integers by truncate(), which also guards the float overloads of the number formatter.
 */
#include "model/TransUtils.h"

#include <cassert>
#include <limits>

#include "engine/core/Node.h"
#include "model/GameData.h"

namespace {

// Indexed by the kColor constants, fire at 0 to speed at 5, the same order as the words in
// elementWord(); a new order has to be made in all three places.
constexpr eng::Color3 kDiceColors[TransUtils::kColorCount] = {{231, 76, 60}, {241, 196, 15}, {52, 151, 218},
                                                              {28, 142, 26}, {44, 62, 80},   {171, 171, 171}};

struct HiddenTint {
    int value;
    eng::Color3 color;
};
constexpr HiddenTint kHiddenTints[] = {{9, {255, 147, 136}},  {19, {255, 229, 116}}, {29, {176, 233, 128}},
                                       {39, {128, 192, 233}}, {49, {180, 180, 180}}, {59, {104, 104, 104}}};

constexpr int kDigitGroup = 3;
constexpr char kGroupSeparator = ',';

// Float to integer toward zero, kept inside the target's range (the plain cast is undefined outside).
template <class Int, class Real>
Int truncate(Real v) {
    // The maximum may round up on conversion: for int and float, 2147483647 becomes 2147483648.
    // The test against hi therefore has to include equality, or that value would reach the cast,
    // which is undefined for it.
    constexpr Real lo = static_cast<Real>(std::numeric_limits<Int>::min());
    constexpr Real hi = static_cast<Real>(std::numeric_limits<Int>::max());
    // NaN is the only value unequal to itself. It needs its own exit because both range tests
    // below are false for it.
    if (!(v == v)) return 0;  // NaN
    if (v <= lo) return std::numeric_limits<Int>::min();
    if (v >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

// Inserts a separator before every group of three digits, counted from the right; a leading minus
// sign stays outside the groups.
std::string groupDigits(std::string text) {
    // "-123456" has pos 4 and then 1; the second equals firstDigit, so the loop stops and the text
    // becomes "-123,456" and not "-,123,456".
    const int firstDigit = (!text.empty() && text[0] == '-') ? 1 : 0;
    // Working from the right keeps the positions still to come valid, since an insertion shifts
    // only the text after it.
    for (int pos = static_cast<int>(text.size()) - kDigitGroup; pos > firstDigit; pos -= kDigitGroup) {
        text.insert(static_cast<size_t>(pos), 1, kGroupSeparator);
    }
    return text;
}

}  // namespace

// Cells count along a row first, and rows go upward. Cell 7 is column 2, row 1: x = 155 x 2 + 90 =
// 400, y = 155 + 90 = 245.
eng::Vec2 TransUtils::diceIndexToBoardPos(int index) {
    const int col = index % kBoardColumns;
    const int row = index / kBoardColumns;
    return {kCellPitch * static_cast<float>(col) + kCellOffset,
            kCellPitch * static_cast<float>(row) + kCellOffset};
}

eng::Vec2 TransUtils::diceIndexToWorldPos(int index) { return diceIndexToBoardPos(index) + kBoardOrigin; }

// Centres are 155 apart and the radius is 75, so two cells can't claim the same point. Points in
// the gaps and near a cell's corners belong to none and give -1.
int TransUtils::WorldPosToDiceIndex(eng::Vec2 pos) {
    for (int i = 0; i < kCellCount; ++i) {
        if (pos.distance(diceIndexToWorldPos(i)) <= kPickRadius) return i;
    }
    return -1;
}

eng::Color3 TransUtils::diceTypeToDiceColor(int type) {
    return isColor(type) ? kDiceColors[type] : eng::kBlack;
}

float TransUtils::diceTypeToActtackDelay(int type) {
    if (type == kColorPoison) return kPoisonAttackDelay;
    if (type == kColorSpeed) {
        // The factor is already a whole number, so the interval drops in steps: levels 1 to 5 give
        // 2 and 0.5 s, level 6 gives 3 and about 0.33 s.
        const int64_t factor = upgradeElementFromType(kColorSpeed);
        // Only a level far below 1 gives a factor of 0 or less; keep the base interval then.
        return factor > 0 ? kBaseAttackDelay / static_cast<float>(factor) : kBaseAttackDelay;
    }
    return kBaseAttackDelay;
}

eng::Vec2 TransUtils::getMissileEffectPosByDice(const eng::Node* node) {
    if (node == nullptr) return {};
    const eng::Node* parent = node->parent();
    const eng::Node* grandparent = parent != nullptr ? parent->parent() : nullptr;
    // Without a grandparent there is no space to convert from, so the position is returned as it
    // stands.
    if (grandparent == nullptr) return node->position();
    return grandparent->toWorld(node->position());
}

int64_t TransUtils::upgradeTypeToNeedCoin(int type) {
    if (!isColor(type)) return 0;
    const int64_t level = levelOf(type);
    if (level < 1) return 0;
    // 100 x (1 + 2 + ... + L), with unsigned arithmetic so that absurd levels wrap instead of overflowing.
    const uint64_t l = static_cast<uint64_t>(level);
    // Half the step times L x (L + 1) is the closed form of the sum: level 3 costs 50 x 3 x 4 =
    // 600, which is 100 + 200 + 300. The step must stay even for the halving to be exact.
    return static_cast<int64_t>(static_cast<uint64_t>(kUpgradeCostStep / 2) * l * (l + 1));
}

int64_t TransUtils::upgradeDemageFromType(int type) {
    if (!isColor(type)) return 0;
    return truncate<int64_t>(0.0f + static_cast<float>(levelOf(type) - 1));
}

// The fraction is dropped at the end, so several colours gain only at some levels. Death is 1.5 at
// level 2 and still gives 1, then 2 at level 3.
int64_t TransUtils::upgradeElementFromType(int type) {
    if (!isColor(type)) return 0;
    const int64_t level = levelOf(type);
    const float steps = static_cast<float>(level - 1);
    float value = 0.0f;
    switch (type) {
        case kColorFire:
            value = 200.0f + steps * 50.0f;
            break;
        case kColorElectric:
            // Integer division, so the chain grows by one every third level: 2 at levels 1 to 3, 3
            // at level 4.
            value = 2.0f + static_cast<float>((level - 1) / 3);
            break;
        case kColorIce:
            value = 2.0f + steps;
            break;
        // The level itself, not level - 1: poison steps up at level 5, one earlier than the others.
        case kColorPoison:
            value = 1.0f + static_cast<float>(level) * 0.2f;
            break;
        case kColorDeath:
            value = 1.0f + steps * 0.5f;
            break;
        case kColorSpeed:
            value = 2.0f + steps / 5.0f;
            break;
        default:
            break;
    }
    return truncate<int64_t>(value);
}

const char* TransUtils::elementWord(int type) {
    static const char* const kWords[kColorCount] = {"Splash", "Chain", "Slow", "Poisoned", "Death", "Fast"};
    return isColor(type) ? kWords[type] : "";
}

int64_t TransUtils::waveCntByStageNum(int64_t stage) { return isBossWave() ? 1 : stage; }

int64_t TransUtils::spawnCostBySpawnCnt(int64_t spawnCnt) {
    return static_cast<int64_t>(static_cast<uint64_t>(kSpawnCostStep) * static_cast<uint64_t>(spawnCnt));
}

// Outside a boss wave the multiplier rises by one at every tenth wave: wave 9 gives 9 x 1 = 9,
// wave 10 gives 10 x 2 = 20. A boss in wave 20 gets 20 x 20 = 400.
int64_t TransUtils::enemyHpByStageLevel(int64_t stage) {
    const uint64_t n = static_cast<uint64_t>(stage);
    if (isBossWave()) return static_cast<int64_t>(n * n);
    return static_cast<int64_t>(n * static_cast<uint64_t>(stage / 10 + 1));
}

eng::Color3 TransUtils::hiddenColor(int hidden) {
    for (const HiddenTint& tint : kHiddenTints) {
        if (tint.value == hidden) return tint.color;
    }
    return eng::kWhite;
}

std::string TransUtils::NumCovertDotString(int value) { return groupDigits(std::to_string(value)); }

std::string TransUtils::NumCovertDotString(int64_t value) { return groupDigits(std::to_string(value)); }

// Goes through int, so amounts beyond its range are held at the limit: 3e9 is written
// "2,147,483,647".
std::string TransUtils::NumCovertDotString(float value) { return NumCovertDotString(truncate<int>(value)); }

std::string TransUtils::NumCovertDotString(double value) { return NumCovertDotString(truncate<int>(value)); }

int64_t TransUtils::levelOf(int type) {
    // The assert disappears in builds with NDEBUG, so callers check isColor() themselves before
    // coming here.
    assert(isColor(type) && "an upgrade level of a colour outside the six");
    return GameData::getInstance()->upgradeLevel[static_cast<size_t>(type)]->getNum();
}

bool TransUtils::isBossWave() { return GameData::getInstance()->isBossWave->getNum() != 0; }
