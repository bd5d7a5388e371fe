// What each missile kind does to the enemies: homing and contact, the damage of the upgrade level,
// fire's splash radius, the chain's choice of victims, ice and poison on the real enemy effect, the
// instant kill outside boss waves, and the decorations that fast mode drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/BaseMissile.h"
#include "battle/BoardFixture.h"
#include "battle/DiceDot.h"
#include "battle/DiceTower.h"
#include "battle/ElecMissile.h"
#include "battle/EnemyEffect.h"
#include "battle/FireMissile.h"
#include "support/CaseName.h"

namespace {

// Fires real missiles from a real die at enemies placed by hand. Tests step the die, which moves
// its missiles, while the enemies stay put unless a test updates them.
class MissileTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // Parent of the dice and also the node on which the effect sprites are counted. It is new
        // for each test, so counts start at zero.
        boardNode = eng::create<eng::Node>();
        scene->addChild(boardNode, 2);
    }

    // A grown one-pip die of the colour on the board stand-in, at the centre cell.
    DiceTower* addDie(int colour) {
        auto* die = eng::create<DiceTower>(colour, 1);
        // Ends the actions the new die starts with; left running, they could go on changing the
        // scale that is set next.
        die->stopAllActions();
        die->setScale(1);
        die->setPosition(TransUtils::diceIndexToWorldPos(12));
        boardNode->addChild(die);
        return die;
    }

    // The die fires one missile; `target` (when given) replaces the random choice.
    BaseMissile* fire(DiceTower* die, Enemy* target = nullptr) {
        // The die picks its own target from the list, so with one enemy listed the choice is
        // certain.
        die->attackEnemy(&enemies);
        // The die has one pip and the newest missile is last in its list, so this is the one just
        // fired.
        BaseMissile* m = die->getDiceDots()[0]->getMissiles().back();
        if (target != nullptr) m->setTarget(target);
        return m;
    }

    // Steps the die (and so its missiles) until `m` is spent; false if it never is.
    bool flyUntilSpent(DiceTower* die, BaseMissile* m, int maxFrames = 200) {
        // A spent missile leaves its pip within the same update, and its flag is read after that.
        // The counted reference keeps it valid through the loop.
        eng::RefPtr<BaseMissile> keep(m);
        // At 60 frames a second, 200 frames are about 3.3 s, or some 6600 units of flight at 2000
        // units a second, far more than the way to a target on the screen.
        for (int i = 0; i < maxFrames; ++i) {
            die->update(kFrame);
            if (m->getIsIgnore()) return true;
        }
        return false;
    }

    int countBoardSprites(const std::string& image) const { return countChildren(boardNode, image); }

    eng::Node* boardNode = nullptr;
};

constexpr eng::Vec2 kTargetPos{600, 1800};

struct DamageCase {
    int colour;
    int64_t level;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << "colour " << c.colour << ", level " << c.level; }

class MissileDamageTest : public MissileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(MissileDamageTest, EveryKindDealsItsUpgradeLevel) {
    const DamageCase& c = GetParam();
    gd->isBossWave->initNum(1);  // keeps the death kind from killing outright
    // Set before the die and the missile are made, so both are created at the level under test.
    setLevel(c.colour, c.level);
    Enemy* target = addEnemy(kTargetPos, 100);
    DiceTower* die = addDie(c.colour);
    BaseMissile* m = fire(die);
    EXPECT_EQ(m->getTarget(), target);
    ASSERT_TRUE(flyUntilSpent(die, m));
    // The damage equals the level, so level 7 leaves 93. Poison adds nothing here, because it
    // ticks in the enemy's own update, which this test does not call.
    EXPECT_FLOAT_EQ(target->getHp(), 100.0f - static_cast<float>(c.level));
    EXPECT_TRUE(die->getDiceDots()[0]->getMissiles().empty()) << "spent missiles leave the pip at once";
}

// All six colours are run at level 1 and at level 7, so a damage value that ignores the upgrade
// fails the second half.
INSTANTIATE_TEST_SUITE_P(Missiles, MissileDamageTest,
                         ::testing::Values(DamageCase{0, 1}, DamageCase{1, 1}, DamageCase{2, 1},
                                           DamageCase{3, 1}, DamageCase{4, 1}, DamageCase{5, 1},
                                           DamageCase{0, 7}, DamageCase{1, 7}, DamageCase{2, 7},
                                           DamageCase{3, 7}, DamageCase{4, 7}, DamageCase{5, 7}),
                         CaseName());

TEST_F(MissileTest, HomesAtTwoThousandUnitsASecondAndStrikesWithoutOvershoot) {
    Enemy* target = addEnemy(kTargetPos, 100);
    DiceTower* die = addDie(5);
    BaseMissile* m = fire(die);
    // The missile's position is relative to its parent, so it must be converted before it is
    // compared with the target's place.
    eng::Vec2 start = m->parent()->toWorld(m->position());
    float distance = start.distance(kTargetPos);
    // 0.1 s at 2000 units a second is 200 units.
    die->update(0.1f);
    eng::Vec2 after = m->parent()->toWorld(m->position());
    EXPECT_NEAR(after.distance(start), 200.0f, 0.05f);
    // The distance to the target shrinks by the full 200, so the flight is a straight line towards
    // it.
    EXPECT_NEAR(after.distance(kTargetPos), distance - 200.0f, 0.05f);
    ASSERT_TRUE(flyUntilSpent(die, m));
    eng::Vec2 end = m->parent()->toWorld(m->position());
    // One frame covers about 33 units. Ending within 0.05 of the target shows that the last step
    // is cut short at the target.
    EXPECT_NEAR(end.x, kTargetPos.x, 0.05f);
    EXPECT_NEAR(end.y, kTargetPos.y, 0.05f);
    EXPECT_FLOAT_EQ(target->getHp(), 99.0f);
}

TEST_F(MissileTest, TargetKilledFirstMeansNoHitAndNoNewTarget) {
    Enemy* target = addEnemy(kTargetPos, 100);
    // Only 100 units from the target, inside the fire radius of 200. Its untouched hit points
    // therefore rule out a splash as well as a new target.
    Enemy* other = addEnemy({500, 1800}, 100);
    DiceTower* die = addDie(0);
    BaseMissile* m = fire(die, target);
    die->update(kFrame);
    target->setIsIgnore(true);
    // Losing the target takes two steps: this one lets go of it and leaves the missile alive, and
    // the next one spends the missile.
    die->update(kFrame);
    EXPECT_FALSE(m->getIsIgnore());
    EXPECT_EQ(m->getTarget(), nullptr);
    die->update(kFrame);
    EXPECT_TRUE(m->getIsIgnore());
    EXPECT_FLOAT_EQ(target->getHp(), 100.0f);
    EXPECT_FLOAT_EQ(other->getHp(), 100.0f);
}

TEST_F(MissileTest, TargetOutOfHitPointsMeansTheMissileVanishes) {
    // Without hit points but not yet flagged as ignored, which is a different path from a flagged
    // target: the missile is spent in a single step and does no damage.
    Enemy* target = addEnemy(kTargetPos, 0);
    DiceTower* die = addDie(0);
    BaseMissile* m = fire(die);
    die->update(kFrame);
    EXPECT_TRUE(m->getIsIgnore());
    EXPECT_FLOAT_EQ(target->getHp(), 0.0f);
}

TEST_F(MissileTest, MissileShotAtAnEmptyPathIsSpentInItsFirstStep) {
    DiceTower* die = addDie(1);
    BaseMissile* m = fire(die);
    // Firing with no enemies still creates a missile; it simply has no target.
    EXPECT_EQ(m->getTarget(), nullptr);
    die->update(kFrame);
    EXPECT_TRUE(die->getDiceDots()[0]->getMissiles().empty());
}

TEST_F(MissileTest, TargetSurvivesTheFrameItDiesInThanksToTheCountedReference) {
    Enemy* target = addEnemy(kTargetPos, 100);
    DiceTower* die = addDie(0);
    BaseMissile* m = fire(die, target);
    target->setIsIgnore(true);
    target->removeFromParent();
    enemies.clear();
    // With the enemy off its parent and out of the list, draining the pool drops any release still
    // pending, so the missile's own reference is what keeps it alive.
    eng::ReleasePool::drain();
    die->update(kFrame);  // reads the target's flag: must not be freed memory
    die->update(kFrame);
    EXPECT_TRUE(m->getIsIgnore());
}

struct SplashCase {
    eng::Vec2 offset;
    bool hit;
};

TEST_F(MissileTest, FireSplashesEveryLivingEnemyWithinTwoHundredInclusive) {
    // The offset 120,160 is exactly 200 away, since 14400 + 25600 = 40000. The offset -150,150 is
    // about 212 away although both parts are below 200, so a square area instead of a circle would
    // fail.
    const SplashCase cases[] = {{{200, 0}, true},     {{0, -200}, true}, {{120, 160}, true},
                                {{200.5f, 0}, false}, {{0, 201}, false}, {{-150, 150}, false}};
    Enemy* target = addEnemy(kTargetPos, 100);
    std::vector<Enemy*> around;
    // Added in the order of the cases, because the check below pairs the two lists by index.
    for (const SplashCase& c : cases) around.push_back(addEnemy(kTargetPos + c.offset, 100));
    // Ten units from the centre, so its ignore flag is the one thing that spares it.
    Enemy* dead = addEnemy(kTargetPos + eng::Vec2{10, 0}, 100);
    dead->setIsIgnore(true);
    DiceTower* die = addDie(0);
    // Also proves that colour 0 produces the fire kind; the splash radius is read through that
    // type.
    auto* m = dynamic_cast<FireMissile*>(fire(die, target));
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->getFireRange(), 200.0f);
    ASSERT_TRUE(flyUntilSpent(die, m));
    EXPECT_FLOAT_EQ(target->getHp(), 99.0f) << "the target is struck once, not splashed too";
    for (size_t i = 0; i < around.size(); ++i) {
        EXPECT_FLOAT_EQ(around[i]->getHp(), cases[i].hit ? 99.0f : 100.0f)
            << "offset " << cases[i].offset.x << "," << cases[i].offset.y;
    }
    EXPECT_FLOAT_EQ(dead->getHp(), 100.0f);
}

TEST_F(MissileTest, FireSplashGrowsWithTheUpgradeAndDealsTheFullDamage) {
    setLevel(0, 7);  // radius 200 + 6 * 50 = 500
    Enemy* target = addEnemy(kTargetPos, 100);
    // On the rim at exactly 500 and still losing the full 7, so the damage does not fall off with
    // distance. One unit further out there is none.
    Enemy* inside = addEnemy(kTargetPos + eng::Vec2{0, -500}, 100);
    Enemy* outside = addEnemy(kTargetPos + eng::Vec2{0, -501}, 100);
    DiceTower* die = addDie(0);
    BaseMissile* m = fire(die, target);
    ASSERT_TRUE(flyUntilSpent(die, m));
    EXPECT_FLOAT_EQ(inside->getHp(), 93.0f);
    EXPECT_FLOAT_EQ(outside->getHp(), 100.0f);
}

// `alive` includes the target, so at most alive - 1 others can be struck. `victims` counts those
// others.
struct ChainCase {
    int alive;
    int64_t level;
    int victims;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.alive << " alive, level " << c.level; }

class MissileChainTest : public MissileTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(MissileChainTest, ChainStrikesDistinctOthersNeverTheTarget) {
    const ChainCase& c = GetParam();
    setLevel(1, c.level);
    // The hit points must outlast all the rounds: at level 13 an enemy struck in each of the 60
    // rounds loses 780 of its 1000.
    for (int i = 0; i < c.alive; ++i) addEnemy({200.0f + 80.0f * static_cast<float>(i), 1500}, 1000);
    DiceTower* die = addDie(1);
    const float hit = static_cast<float>(c.level);
    // Target and victims are random, so one round proves little; the rules are checked again after
    // each of many shots.
    for (int round = 0; round < 60; ++round) {
        std::vector<float> before;
        // Damage adds up over the rounds, so each round is measured from its own starting values.
        for (Enemy* e : enemies) before.push_back(e->getHp());
        BaseMissile* m = fire(die);
        // Read before the flight, while the missile surely still holds its target.
        Enemy* target = m->getTarget();
        ASSERT_TRUE(flyUntilSpent(die, m));
        int struck = 0;
        for (size_t i = 0; i < enemies.size(); ++i) {
            float lost = before[i] - enemies[i]->getHp();
            if (enemies[i] == target) {
                ASSERT_FLOAT_EQ(lost, hit) << "the target takes exactly one hit";
            } else if (lost != 0) {
                ASSERT_FLOAT_EQ(lost, hit) << "no enemy is chained twice";
                ++struck;
            }
        }
        ASSERT_EQ(struck, c.victims) << "round " << round;
    }
}

// One enemy leaves nobody to chain to. With ten alive the upgrade decides, giving 2 victims at
// level 1 and 3 at level 4. With four alive at level 13 the three others are all struck.
INSTANTIATE_TEST_SUITE_P(Missiles, MissileChainTest,
                         ::testing::Values(ChainCase{1, 1, 0}, ChainCase{2, 1, 1}, ChainCase{3, 1, 2},
                                           ChainCase{10, 1, 2}, ChainCase{10, 4, 3}, ChainCase{4, 13, 3}),
                         CaseName());

TEST_F(MissileTest, ChainReachesEveryOtherEnemyOverManyShots) {
    for (int i = 0; i < 6; ++i) addEnemy({200.0f + 150.0f * static_cast<float>(i), 1500}, 100000);
    DiceTower* die = addDie(1);
    for (int round = 0; round < 200; ++round) {
        // Fixing the target on enemy 0 means the other five can lose hit points only through the
        // chain.
        BaseMissile* m = fire(die, enemies[0]);
        ASSERT_TRUE(flyUntilSpent(die, m));
    }
    // Struck once per shot by the missile itself and never by its own chain: 200 shots at 1
    // damage.
    EXPECT_FLOAT_EQ(enemies[0]->getHp(), 100000.0f - 200.0f);
    for (size_t i = 1; i < enemies.size(); ++i) {
        // Two victims a shot make 400 chain hits over five enemies. A choice that favoured the
        // first or the nearest would leave some of them untouched.
        EXPECT_LT(enemies[i]->getHp(), 100000.0f) << "enemy " << i << " was never chained";
    }
}

struct IceCase {
    int64_t level;
    int hits;
    float power;
    const char* image;
};

void PrintTo(const IceCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.hits << " hits"; }

class MissileIceTest : public MissileTest, public ::testing::WithParamInterface<IceCase> {};

TEST_P(MissileIceTest, IceSlowsForGoodDownToAQuarter) {
    const IceCase& c = GetParam();
    setLevel(2, c.level);
    Enemy* target = addEnemy(kTargetPos, 100000);
    DiceTower* die = addDie(2);
    // Each shot lands before the next is fired, so the slowing adds up hit by hit.
    for (int i = 0; i < c.hits; ++i) ASSERT_TRUE(flyUntilSpent(die, fire(die)));
    EXPECT_NEAR(target->getEnemyEffect()->getIcePower(), c.power, 1e-5);
    EXPECT_TRUE(target->getEnemyEffect()->getIsIced());
    EXPECT_EQ(target->getEnemyEffect()->getIceSpr()->image(), c.image);
}

// A hit takes (level + 1) hundredths off a starting power of 1, added up and not multiplied: ten
// hits at level 1 give 1 - 10 * 0.02 = 0.80. Three hits at level 30 would give 0.07, but the power
// stops at 0.25. The three pictures go with 0.80 and above, 0.50 and 0.25 in these cases.
INSTANTIATE_TEST_SUITE_P(Missiles, MissileIceTest,
                         ::testing::Values(IceCase{1, 1, 0.98f, "texture/effect/ice/1.png"},
                                           IceCase{1, 10, 0.80f, "texture/effect/ice/1.png"},
                                           IceCase{19, 1, 0.80f, "texture/effect/ice/1.png"},
                                           IceCase{49, 1, 0.50f, "texture/effect/ice/2.png"},
                                           IceCase{30, 3, 0.25f, "texture/effect/ice/3.png"},
                                           IceCase{1, 60, 0.25f, "texture/effect/ice/3.png"}),
                         CaseName());

TEST_F(MissileTest, PoisonStacksAndTicksEverySecondCarryingTheOvershoot) {
    Enemy* target = addEnemy(kTargetPos, 1000);
    DiceTower* die = addDie(3);
    // Three direct hits of 1 leave 997 and stack the poison to 3 a tick. Only the die is stepped,
    // so the poison clock has not started yet.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(flyUntilSpent(die, fire(die)));
    EXPECT_FLOAT_EQ(target->getEnemyEffect()->getPoisonDemage(), 3.0f);
    EXPECT_FLOAT_EQ(target->getHp(), 997.0f);
    // Ticks at 1.0 s of poison time each, the overshoot carried: 0.7, 1.4 (tick), 2.0 (tick), 2.6.
    const float steps[] = {0.7f, 0.7f, 0.6f, 0.6f};
    // A tick takes the stacked 3. The second one falls due only because 0.4 s is carried over: 0.4
    // + 0.6 reaches 1 s, while 0.6 s alone would not.
    const float hpAfter[] = {997.0f, 994.0f, 991.0f, 991.0f};
    for (size_t i = 0; i < 4; ++i) {
        target->update(steps[i]);
        EXPECT_FLOAT_EQ(target->getHp(), hpAfter[i]) << "after step " << i;
    }
}

TEST_F(MissileTest, PoisonValueFollowsTheUpgrade) {
    setLevel(3, 5);  // 1 + 5 * 0.2 = 2
    Enemy* target = addEnemy(kTargetPos, 1000);
    DiceTower* die = addDie(3);
    ASSERT_TRUE(flyUntilSpent(die, fire(die)));
    // One hit on a fresh enemy, so the stack equals the value of a single missile.
    EXPECT_FLOAT_EQ(target->getEnemyEffect()->getPoisonDemage(), 2.0f);
}

struct DeathCase {
    int64_t bossWave;
    int64_t level;
    bool kills;
};

void PrintTo(const DeathCase& c, std::ostream* os) {
    *os << "boss wave " << c.bossWave << ", level " << c.level;
}

class MissileDeathTest : public MissileTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(MissileDeathTest, InstantKillNeverInABossWave) {
    const DeathCase& c = GetParam();
    gd->isBossWave->initNum(c.bossWave);
    setLevel(4, c.level);  // level 199: a chance of 100 per cent
    DiceTower* die = addDie(4);
    for (int round = 0; round < 20; ++round) {
        // Leaves the new enemy as the only possible target; one from an earlier round could
        // otherwise be picked.
        enemies.clear();
        Enemy* target = addEnemy(kTargetPos, 100000);
        ASSERT_TRUE(flyUntilSpent(die, fire(die)));
        if (c.kills) {
            // A kill is only required to bring the hit points to zero or below, not to an exact
            // value.
            ASSERT_LE(target->getHp(), 0.0f);
        } else {
            // In a boss wave the missile still does its normal damage: level 199 leaves 99801.
            ASSERT_FLOAT_EQ(target->getHp(), 100000.0f - static_cast<float>(c.level));
        }
    }
    // One mark for each kill. The marks of earlier rounds are still on the board, as the test
    // steps the die and not the scene.
    EXPECT_EQ(countBoardSprites("texture/effect/death/mark.png"), c.kills ? 20 : 0);
}

INSTANTIATE_TEST_SUITE_P(Missiles, MissileDeathTest,
                         ::testing::Values(DeathCase{0, 199, true}, DeathCase{1, 199, false},
                                           DeathCase{1, 1, false}),
                         CaseName());

TEST_F(MissileTest, DeathKillsAboutOnceInAHundredAtLevelOne) {
    DiceTower* die = addDie(4);
    int kills = 0;
    const int shots = 4000;
    for (int round = 0; round < shots; ++round) {
        // A fresh enemy each round makes every kill an independent draw and keeps normal damage
        // from adding up to one.
        enemies.clear();
        Enemy* target = addEnemy(kTargetPos, 100000);
        ASSERT_TRUE(flyUntilSpent(die, fire(die)));
        if (target->getHp() <= 0) ++kills;
    }
    // r <= 1 with r uniform in [0, 100): one in a hundred; a seeded run, wide bounds.
    EXPECT_GT(kills, 15);
    // 4000 shots at one in a hundred give 40 kills on average with a spread of about 6, so both
    // bounds lie roughly four spreads or more away.
    EXPECT_LT(kills, 70);
}

struct SpeedCase {
    float gameSpeed;
    bool dotShown;
    int paints;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << "speed " << c.gameSpeed; }

class MissileFastModeTest : public MissileTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(MissileFastModeTest, FastModeDropsDotsAndPaintButKeepsTheRingAndBolts) {
    const SpeedCase& c = GetParam();
    // Set before firing, because the visibility of the dot is checked right after the shot.
    gd->gameSpeed = c.gameSpeed;
    Enemy* target = addEnemy(kTargetPos, 1000);
    // Fifty units away, so it is inside the fire splash and is also the one possible chain victim.
    // The single paint expected after the fire shot shows that splashed enemies get none of their
    // own.
    addEnemy(kTargetPos + eng::Vec2{50, 0}, 1000);
    DiceTower* fireDie = addDie(0);
    BaseMissile* m = fire(fireDie, target);
    EXPECT_EQ(m->getSpr()->visible(), c.dotShown);
    ASSERT_TRUE(flyUntilSpent(fireDie, m));
    EXPECT_EQ(countBoardSprites("texture/effect/paint/1.png"), c.paints);
    EXPECT_EQ(countBoardSprites("texture/effect/fire/effect.png"), 1);
    // Sprites of the fire shot stay on the board and count on: at normal speed its 1 paint and the
    // 2 of the electric shot make 3, and in fast mode the total stays 0.
    DiceTower* elecDie = addDie(1);
    ASSERT_TRUE(flyUntilSpent(elecDie, fire(elecDie, target)));
    EXPECT_EQ(countBoardSprites("texture/share/pixel.png"), 1) << "one bolt to the one other enemy";
    // The electric missile paints at the target and at its victim.
    EXPECT_EQ(countBoardSprites("texture/effect/paint/1.png"), 3 * c.paints);
}

INSTANTIATE_TEST_SUITE_P(Missiles, MissileFastModeTest,
                         ::testing::Values(SpeedCase{1.0f, true, 1}, SpeedCase{4.0f, false, 0},
                                           SpeedCase{12.0f, false, 0}),
                         CaseName());

TEST_F(MissileTest, BoltSpansTheDistanceToTheVictim) {
    Enemy* target = addEnemy(kTargetPos, 1000);
    // Straight below the target, which makes both the length of 300 and the angle easy to tell.
    addEnemy(kTargetPos + eng::Vec2{0, -300}, 1000);
    DiceTower* die = addDie(1);
    ASSERT_TRUE(flyUntilSpent(die, fire(die, target)));
    std::vector<eng::Sprite*> bolts = spritesOf(boardNode, "texture/share/pixel.png");
    ASSERT_EQ(bolts.size(), 1u);
    eng::Node* bolt = bolts[0];
    // The bolt is one picture stretched to size, so scale times content size gives what is shown:
    // 22 wide and as long as the gap.
    EXPECT_NEAR(bolt->scaleX() * bolt->contentSize().width, 22.0f, 1e-3);
    EXPECT_NEAR(bolt->scaleY() * bolt->contentSize().height, 300.0f, 1e-3);
    // Straight down: the bolt, drawn upwards from its anchor, is turned half a turn.
    float turn = std::fmod(bolt->rotation() + 720.0f, 360.0f);
    // Adding 720 before the remainder brings a negative angle into 0 to 360, so -180 and 180 count
    // as the same turn.
    EXPECT_NEAR(turn, 180.0f, 1e-3);
}

}  // namespace
