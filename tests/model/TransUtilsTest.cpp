/*
 * Fixes the numbers behind the game's rules: where cells lie, which cell a point picks, and the
 * colours, intervals, costs, damage, hit points and number texts. Many results depend on the
 * shared GameData, so the tests set an upgrade level or the boss flag there first and then call
 * the static TransUtils function under test. The fixture resets that shared state around its
 * tests; the number text tests need none of it and run without the fixture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "support/TempWritableDir.h"

namespace {

// GameData is one instance for the whole process, so it is reset both before and after a test;
// otherwise a level or boss flag set here would reach the next one. The directory is a member, so
// it exists before SetUp and outlives TearDown, covering both resets.
class TransUtilsTest : public testing::Test {
protected:
    void SetUp() override { GameData::getInstance()->dataInit(); }
    void TearDown() override { GameData::getInstance()->dataInit(); }

    // The colour is used directly as an index, so it has to be 0..5. Calls with -1 or 6 go to
    // TransUtils alone.
    static void setLevel(int colour, int64_t level) {
        GameData::getInstance()->upgradeLevel[colour]->initNum(level);
    }
    static void setBossWave(bool boss) { GameData::getInstance()->isBossWave->initNum(boss ? 1 : 0); }

    TempWritableDir dir;
};

// --- geometry ---

TEST_F(TransUtilsTest, CellCentres) {
    // Cells are 155 apart and numbered row by row: 7 is column 2, row 1, at (621, 949). Board
    // positions are the same points less the board origin (221, 704), so 311 becomes 90.
    const float xs[] = {311, 466, 621, 776, 931};
    const float ys[] = {794, 949, 1104, 1259, 1414};
    const float board[] = {90, 245, 400, 555, 710};
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TransUtils::diceIndexToWorldPos(i), eng::Vec2(xs[i % 5], ys[i / 5]));
        EXPECT_EQ(TransUtils::diceIndexToBoardPos(i), eng::Vec2(board[i % 5], board[i / 5]));
    }
    // The corners of the grid as the board names them.
    EXPECT_EQ(TransUtils::diceIndexToWorldPos(0), eng::Vec2(311, 794));
    EXPECT_EQ(TransUtils::diceIndexToWorldPos(4), eng::Vec2(931, 794));
    EXPECT_EQ(TransUtils::diceIndexToWorldPos(20), eng::Vec2(311, 1414));
}

TEST_F(TransUtilsTest, EveryCentrePicksItsCell) {
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(TransUtils::WorldPosToDiceIndex(TransUtils::diceIndexToWorldPos(i)), i);
}

// The point at `offset` from a cell's centre, or with `beyond` the nearest scene point just outside it.
eng::Vec2 pointNear(int cell, eng::Vec2 offset, bool beyond) {
    const eng::Vec2 c = TransUtils::diceIndexToWorldPos(cell);
    eng::Vec2 p = c + offset;
    if (beyond) {
        // The step is taken on the finished coordinate, not on the offset. Near 386 floats lie
        // further apart than near 75, so 311 plus the next float after 75 would round back to 386
        // and still be on the edge. An axis with no offset stays where it is.
        if (offset.x != 0) p.x = std::nextafter(p.x, offset.x > 0 ? 1e9f : -1e9f);
        if (offset.y != 0) p.y = std::nextafter(p.y, offset.y > 0 ? 1e9f : -1e9f);
    }
    return p;
}

TEST_F(TransUtilsTest, PickingAtTheRadiusAndJustBeyond) {
    struct Case {
        int cell;
        eng::Vec2 offset;  // exactly 75 long
    };
    // The slanted offsets are 45-60-75 triangles (2025 + 3600 = 5625 = 75 squared), so their
    // length is exact. A distance of 75 still picks the cell. With centres 155 apart, neighbouring
    // circles leave a gap of 5, so a point just outside one cannot fall into another.
    const Case cases[] = {{0, {75, 0}},   {0, {-75, 0}},    {0, {0, 75}}, {12, {0, -75}},
                          {12, {45, 60}}, {24, {-60, -45}}, {4, {75, 0}}, {20, {-45, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "cell " << c.cell << " offset " << c.offset.x << "," << c.offset.y);
        EXPECT_EQ(TransUtils::WorldPosToDiceIndex(pointNear(c.cell, c.offset, false)), c.cell);
        EXPECT_EQ(TransUtils::WorldPosToDiceIndex(pointNear(c.cell, c.offset, true)), -1);
    }
}

TEST_F(TransUtilsTest, PointsOffTheCellsPickNothing) {
    // The first two points are opposite corners of the board, 90 away from the nearest centre on
    // both axes. The last is level with cell 10 but 90 to its left, beyond the radius of 75.
    const eng::Vec2 points[] = {{221, 704}, {1021, 1504}, {0, 0}, {621, 2000}, {221, 1104}};
    for (eng::Vec2 p : points) EXPECT_EQ(TransUtils::WorldPosToDiceIndex(p), -1) << p.x << "," << p.y;
}

TEST_F(TransUtilsTest, BoardConstantsAgreeWithTheCells) {
    EXPECT_EQ(TransUtils::kBoardOrigin, eng::Vec2(221, 704));
    EXPECT_EQ(TransUtils::kBoardCenter, eng::Vec2(621, 1104));
    // Cell 12 is column 2, row 2, the middle of the 5 by 5 grid.
    EXPECT_EQ(TransUtils::diceIndexToWorldPos(12), TransUtils::kBoardCenter);
}

TEST_F(TransUtilsTest, MissilePositionGoesThroughTheDie) {
    eng::RefPtr<eng::Node> die(eng::create<eng::Node>());
    eng::Node* pip = eng::create<eng::Node>();
    eng::Node* missile = eng::create<eng::Node>();
    die->setPosition(466, 949);
    die->setScale(2);
    pip->setPosition(30, -30);  // where the pip sits plays no part
    die->addChild(pip);
    pip->addChild(missile);
    missile->setPosition(10, 20);

    const eng::Vec2 p = TransUtils::getMissileEffectPosByDice(missile);
    // The missile's own position is scaled by the die and added to the die's position: 10 * 2 = 20
    // and 20 * 2 = 40. Counting the pip's (30, -30) as well would give 546 and 929.
    EXPECT_FLOAT_EQ(p.x, 466 + 20);
    EXPECT_FLOAT_EQ(p.y, 949 + 40);
    die.reset();
    eng::ReleasePool::drain();
}

// --- colours and intervals ---

TEST_F(TransUtilsTest, DiceColours) {
    struct Case {
        int type;
        eng::Color3 color;
    };
    // Types outside 0..5 get black instead of failing.
    const Case cases[] = {{0, {231, 76, 60}}, {1, {241, 196, 15}},  {2, {52, 151, 218}}, {3, {28, 142, 26}},
                          {4, {44, 62, 80}},  {5, {171, 171, 171}}, {6, {0, 0, 0}},      {-1, {0, 0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(TransUtils::diceTypeToDiceColor(c.type), c.color) << c.type;
}

TEST_F(TransUtilsTest, AttackIntervals) {
    // Unknown types share the ordinary interval of one second. Type 5 is left out because its
    // interval depends on the upgrade level.
    for (int type : {0, 1, 2, 4, 6, -1, 99})
        EXPECT_FLOAT_EQ(TransUtils::diceTypeToActtackDelay(type), 1.0f) << type;
    EXPECT_FLOAT_EQ(TransUtils::diceTypeToActtackDelay(3), 2.0f);

    struct Case {
        int64_t level;
        float interval;
    };
    // The interval is 1 divided by the speed factor, which starts at 2 and grows by one every five
    // levels: level 5 still gives 1/2, level 6 gives 1/3 and level 16 gives 1/5.
    const Case speed[] = {{1, 0.5f}, {5, 0.5f}, {6, 1.0f / 3}, {10, 1.0f / 3}, {11, 0.25f}, {16, 0.2f}};
    for (const Case& c : speed) {
        setLevel(5, c.level);
        EXPECT_FLOAT_EQ(TransUtils::diceTypeToActtackDelay(5), c.interval) << "level " << c.level;
    }
}

// --- upgrades ---

TEST_F(TransUtilsTest, UpgradeCosts) {
    struct Case {
        int64_t level, cost;
    };
    // The cost is 100 times the sum 1 + 2 + ... + level, or 50 * level * (level + 1): level 4
    // costs 1000. That product would be 600 for level -4, so levels below 1 need their own rule to
    // cost 0.
    const Case cases[] = {{1, 100}, {2, 300}, {3, 600}, {4, 1000}, {5, 1500}, {10, 5500}, {0, 0}, {-4, 0}};
    for (int colour = 0; colour < 6; ++colour) {
        for (const Case& c : cases) {
            setLevel(colour, c.level);
            EXPECT_EQ(TransUtils::upgradeTypeToNeedCoin(colour), c.cost)
                << "colour " << colour << " level " << c.level;
        }
    }
    EXPECT_EQ(TransUtils::upgradeTypeToNeedCoin(6), 0);
    EXPECT_EQ(TransUtils::upgradeTypeToNeedCoin(-1), 0);
}

TEST_F(TransUtilsTest, UpgradeDamageIsOneLessThanTheLevel) {
    for (int64_t level : {1, 2, 7, 30}) {
        for (int colour = 0; colour < 6; ++colour) {
            setLevel(colour, level);
            // Level 1 is the starting level and adds no damage.
            EXPECT_EQ(TransUtils::upgradeDemageFromType(colour), level - 1) << colour;
        }
    }
    EXPECT_EQ(TransUtils::upgradeDemageFromType(6), 0);
    EXPECT_EQ(TransUtils::upgradeDemageFromType(-1), 0);
}

TEST_F(TransUtilsTest, ElementValuesPerLevel) {
    const int64_t levels[] = {1, 2, 3, 4, 5, 6, 10};
    // Rows are colours 0..5 and columns follow levels[]. The levels include both sides of several
    // steps: electric goes from 2 to 3 between levels 3 and 4, and the speed factor between 5 and
    // 6. Level 10 shows that growth continues at the same rate.
    const int64_t expected[6][7] = {
        {200, 250, 300, 350, 400, 450, 650},  // fire: splash
        {2, 2, 2, 3, 3, 3, 5},                // electric: chain length
        {2, 3, 4, 5, 6, 7, 11},               // ice: slow %
        {1, 1, 1, 1, 2, 2, 3},                // poison: steps up at level 5
        {1, 1, 2, 2, 3, 3, 5},                // death: %
        {2, 2, 2, 2, 2, 3, 3},                // speed factor
    };
    for (int colour = 0; colour < 6; ++colour) {
        for (int k = 0; k < 7; ++k) {
            setLevel(colour, levels[k]);
            EXPECT_EQ(TransUtils::upgradeElementFromType(colour), expected[colour][k])
                << "colour " << colour << " level " << levels[k];
        }
    }
    EXPECT_EQ(TransUtils::upgradeElementFromType(6), 0);
    EXPECT_EQ(TransUtils::upgradeElementFromType(-1), 0);
}

TEST_F(TransUtilsTest, ElementValuesOfAZeroedLevelTruncateTowardZero) {
    // A tampered counter is reset to 0; the formulas must then still give whole, truncated values.
    const int64_t expected[6] = {150, 2, 1, 1, 0, 1};
    for (int colour = 0; colour < 6; ++colour) {
        setLevel(colour, 0);
        EXPECT_EQ(TransUtils::upgradeElementFromType(colour), expected[colour]) << colour;
    }
    // The factor of 1 at level 0 gives 1 / 1. A factor of 0 would leave no valid interval.
    EXPECT_FLOAT_EQ(TransUtils::diceTypeToActtackDelay(5), 1.0f);
}

TEST_F(TransUtilsTest, LevelsOfOneColourDoNotLeakIntoAnother) {
    // Colour 0 was left at level 1 by the reset in SetUp, hence 200 and 100 below.
    setLevel(3, 10);
    EXPECT_EQ(TransUtils::upgradeElementFromType(3), 3);
    EXPECT_EQ(TransUtils::upgradeElementFromType(0), 200);
    EXPECT_EQ(TransUtils::upgradeTypeToNeedCoin(0), 100);
}

// --- waves, spawns, enemies ---

TEST_F(TransUtilsTest, WaveSizes) {
    for (int64_t stage : {1, 9, 30, 101}) {
        setBossWave(false);
        EXPECT_EQ(TransUtils::waveCntByStageNum(stage), stage);
        // A boss wave has a single enemy whatever the stage, so the flag must be set before the
        // call.
        setBossWave(true);
        EXPECT_EQ(TransUtils::waveCntByStageNum(stage), 1);
    }
}

TEST_F(TransUtilsTest, EnemyHitPoints) {
    struct Case {
        int64_t stage;
        bool boss;
        int64_t hp;
    };
    // An ordinary enemy has stage * (stage / 10 + 1) hit points with whole-number division: 25 * 3
    // = 75 and 99 * 10 = 990. A boss has the stage squared. The last case, 3000000000 squared, is
    // 9 * 10^18 and just fits into int64_t, so a detour through int or float would show.
    const Case cases[] = {{1, false, 1},      {9, false, 9},
                          {10, false, 20},    {25, false, 75},
                          {30, false, 120},   {99, false, 990},
                          {10, true, 100},    {30, true, 900},
                          {100, true, 10000}, {3000000000LL, true, 9000000000000000000LL}};
    for (const Case& c : cases) {
        setBossWave(c.boss);
        EXPECT_EQ(TransUtils::enemyHpByStageLevel(c.stage), c.hp) << c.stage << (c.boss ? " boss" : "");
    }
}

TEST_F(TransUtilsTest, SpawnCosts) {
    struct Case {
        int64_t count, cost;
    };
    // Each spawn costs ten more than the one before, starting at 10; a count of 0 costs nothing.
    for (Case c : {Case{1, 10}, Case{2, 20}, Case{3, 30}, Case{57, 570}, Case{0, 0}}) {
        EXPECT_EQ(TransUtils::spawnCostBySpawnCnt(c.count), c.cost) << c.count;
    }
}

TEST_F(TransUtilsTest, HiddenTints) {
    struct Case {
        int value;
        eng::Color3 color;
    };
    // Just the exact values 9, 19, 29, 39, 49 and 59 carry a tint. Their neighbours 10 and 60, and
    // the negative -9, give white, so matching on the last digit or on a range would fail.
    const Case cases[] = {{9, {255, 147, 136}},  {19, {255, 229, 116}}, {29, {176, 233, 128}},
                          {39, {128, 192, 233}}, {49, {180, 180, 180}}, {59, {104, 104, 104}},
                          {0, {255, 255, 255}},  {10, {255, 255, 255}}, {60, {255, 255, 255}},
                          {-9, {255, 255, 255}}};
    for (const Case& c : cases) EXPECT_EQ(TransUtils::hiddenColor(c.value), c.color) << c.value;
}

// --- number text ---

TEST(NumCovertDotString, WholeNumbers) {
    struct Case {
        int value;
        const char* text;
    };
    // -100 and -100000 catch a separator placed straight after the minus sign, as in "-,100".
    // INT_MIN has no positive counterpart in int, so a conversion that simply negates the value
    // would overflow.
    const Case cases[] = {{0, "0"},
                          {7, "7"},
                          {999, "999"},
                          {1000, "1,000"},
                          {100000, "100,000"},
                          {1234567, "1,234,567"},
                          {-1, "-1"},
                          {-100, "-100"},
                          {-999, "-999"},
                          {-1000, "-1,000"},
                          {-100000, "-100,000"},
                          {INT_MAX, "2,147,483,647"},
                          {INT_MIN, "-2,147,483,648"}};
    for (const Case& c : cases) EXPECT_EQ(TransUtils::NumCovertDotString(c.value), c.text) << c.value;
}

TEST(NumCovertDotString, LongNumbers) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // Nine thousand million does not fit into 32 bits, so it shows that the wide value is not
    // narrowed on the way. The minimum has the same negation problem as INT_MIN.
    const Case cases[] = {{int64_t{0}, "0"},
                          {int64_t{5500}, "5,500"},
                          {int64_t{-123456}, "-123,456"},
                          {int64_t{9000000000}, "9,000,000,000"},
                          {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
                          {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) EXPECT_EQ(TransUtils::NumCovertDotString(c.value), c.text) << c.value;
}

TEST(NumCovertDotString, FloatsAreTruncatedTowardZero) {
    struct Case {
        float value;
        const char* text;
    };
    // -0.5 becomes "0" without a minus sign, since the sign goes with the truncated value. Floats
    // beyond the int range stop at its ends; a plain cast of 1e20f to int would be undefined in
    // C++.
    const Case cases[] = {{9.99f, "9"},
                          {7.9f, "7"},
                          {0.5f, "0"},
                          {-0.5f, "0"},
                          {-7.9f, "-7"},
                          {1234.9f, "1,234"},
                          {-1500.2f, "-1,500"},
                          {1e20f, "2,147,483,647"},
                          {-1e20f, "-2,147,483,648"}};
    for (const Case& c : cases) EXPECT_EQ(TransUtils::NumCovertDotString(c.value), c.text) << c.value;
    // The literal is a double, so this covers that argument type too.
    EXPECT_EQ(TransUtils::NumCovertDotString(2500.75), "2,500");
}

}  // namespace
