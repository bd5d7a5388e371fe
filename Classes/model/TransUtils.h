// The game's fixed geometry and its balance numbers, in one place: the banner and insets every screen
// shares, the typeface, where each cell lies and which cell a point belongs to, each die colour's tint,
// attack interval and element word, what an upgrade costs and gives, how many enemies a wave has, what a
// spawn costs, how strong an enemy is, how long a player counts as a beginner, the rare background tints
// and how numbers are written. Every other class takes these numbers from here and repeats none of them.
//
// Stateless; the balance functions read the upgrade levels and the boss-wave flag of GameData. Indexes
// out of range give neutral results (black, interval 1.0, damage and element 0, cost 0).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Types.h"

namespace eng {
class Node;
}

class TransUtils {
public:
    // --- design space (units, origin bottom-left) ---
    static constexpr float kDesignWidth = 1242;
    static constexpr float kDesignHeight = 2208;

    // --- screen layout ---
    // The banner strip across the top of every screen; the controls under it keep these insets from
    // it and from the side edges.
    static constexpr float kBannerHeight = 200;
    static constexpr float kCornerInset = 45;
    static constexpr float kSideInset = 30;
    // The one typeface every label is set in.
    static constexpr const char* kFont = "fonts/roboto.ttf";

    // --- board geometry ---
    static constexpr int kBoardColumns = 5;
    static constexpr int kBoardRows = 5;
    static constexpr int kCellCount = kBoardColumns * kBoardRows;
    static constexpr float kCellSize = 150;
    static constexpr float kCellGap = 5;
    static constexpr float kCellPitch = kCellSize + kCellGap;
    // Cell 0's centre from the board's lower-left corner, in x and in y.
    static constexpr float kCellOffset = 90;
    static constexpr float kBoardSize = 800;
    static constexpr eng::Vec2 kBoardCenter{kDesignWidth / 2, kDesignHeight / 2};
    static constexpr eng::Vec2 kBoardOrigin{kBoardCenter.x - kBoardSize / 2, kBoardCenter.y - kBoardSize / 2};
    // A point belongs to a cell when it lies at most this far from the cell's centre.
    static constexpr float kPickRadius = kCellSize / 2;

    // --- colour indexes: a die's colour and its element ---
    static constexpr int kColorCount = 6;
    static constexpr int kColorFire = 0;
    static constexpr int kColorElectric = 1;
    static constexpr int kColorIce = 2;
    static constexpr int kColorPoison = 3;
    static constexpr int kColorDeath = 4;
    static constexpr int kColorSpeed = 5;

    // --- the beginner's help ---
    // While the best wave is at most this, the player is still learning: a new run opens with the
    // how-to page, and the board shows each element's balloon and the merge demonstration. Past it,
    // the menu asks once for a rating instead.
    static constexpr int64_t kBeginnerBestWave = 20;

    // --- balance ---
    static constexpr int64_t kSpawnCostStep = 10;
    static constexpr int64_t kUpgradeCostStep = 100;
    static constexpr float kBaseAttackDelay = 1.0f;
    static constexpr float kPoisonAttackDelay = 2.0f;
    // The highest upgrade level a resumed run keeps. No run buys it: every coin of the highest wave the
    // leaderboard records (7682) buys one colour up to about level 260, and level 1,000 needs the
    // coins of 57,000 waves. Higher stored levels come from damage or edits.
    static constexpr int64_t kMaxUpgradeLevel = 1000;

    // Cell -> its centre in the board's own coordinates (origin at the board's lower-left corner).
    static eng::Vec2 diceIndexToBoardPos(int index);
    // Cell -> its centre in scene coordinates.
    static eng::Vec2 diceIndexToWorldPos(int index);
    // Scene point -> the first cell whose centre lies within kPickRadius, or -1.
    static int WorldPosToDiceIndex(eng::Vec2 pos);

    static eng::Color3 diceTypeToDiceColor(int type);
    // Base attack interval in seconds; a die divides it by its pip count.
    static float diceTypeToActtackDelay(int type);
    // The node's position taken to scene space through its grandparent (a missile -> via its die).
    static eng::Vec2 getMissileEffectPosByDice(const eng::Node* node);

    // Coins for the next upgrade of a colour: 100 + 200 + ... + 100 x level.
    static int64_t upgradeTypeToNeedCoin(int type);
    // Damage added to every missile of the colour: level - 1.
    static int64_t upgradeDemageFromType(int type);
    // The colour's element value (splash radius, chain length, slow %, poison, death %, speed factor).
    static int64_t upgradeElementFromType(int type);
    // The word the colour's element balloon shows ("Splash", "Chain", ...); empty out of range.
    static const char* elementWord(int type);

    // Enemies in wave n: n, or 1 in a boss wave.
    static int64_t waveCntByStageNum(int64_t stage);
    static int64_t spawnCostBySpawnCnt(int64_t spawnCnt);
    static int64_t enemyHpByStageLevel(int64_t stage);
    // The stored "HIDDEN" value -> the background tint (white for all but six values).
    static eng::Color3 hiddenColor(int hidden);

    // A board cell 0..24 and a colour index 0..5.
    static constexpr bool isCell(int cell) { return cell >= 0 && cell < kCellCount; }
    static constexpr bool isColor(int type) { return type >= 0 && type < kColorCount; }

    // Decimal text with "," between groups of three digits; floats are truncated toward zero first.
    static std::string NumCovertDotString(int value);
    static std::string NumCovertDotString(int64_t value);
    static std::string NumCovertDotString(float value);
    static std::string NumCovertDotString(double value);

private:
    // Upgrade level of a colour, read through its guard-free getNum().
    static int64_t levelOf(int type);
    static bool isBossWave();
};
