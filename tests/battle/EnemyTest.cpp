// Enemies on their own: how they walk the path, their hit points, colour and label, poison and ice,
// damage with its hit-sound limit, and death with its coins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WaveFixture.h"
#include "battle/Boss.h"
#include "battle/Enemy.h"
#include "battle/EnemyEffect.h"
#include "battle/EnemyWayBg.h"
#include "support/CaseName.h"

namespace {

// Creates enemies through spawn() and steps them by hand with update(), so each check knows
// exactly how much time has passed. frames() takes over where the running scene has to advance,
// for the death animation and the spacing of hit sounds. Enemies of one test share a single parent
// node, and sounds are counted from a mark taken at the end of SetUp(). The walk test runs on the
// same fixture, once per WalkCase. The first update of an enemy never moves it, so tests that
// measure distance spend one update before they start.
class EnemyTest : public WaveFixture {
protected:
    // An enemy of `stage` (a boss wave when `boss`), placed at the head of the path on a parent node.
    template <class T = Enemy>
    T* spawn(int64_t stage, bool boss = false) {
        // Wave number and boss flag go in before the enemy is created: the tests read its hit
        // points straight after spawn(), with no update between.
        gd->stageNum->renewNum(stage);
        gd->isBossWave->renewNum(boss ? 1 : 0);
        if (!holder) {
            holder = eng::create<eng::Node>();
            scene->addChild(holder);
        }
        T* e = eng::create<T>();
        e->setPosition(EnemyWayBg::pathStart(eng::Director::get().visibleSize()));
        holder->addChild(e);
        return e;
    }

    void SetUp() override {
        // The base set-up runs first, so a sound it might start falls before the mark and is not
        // counted.
        WaveFixture::SetUp();
        soundsBefore = eng::Audio::get().started().size();
    }

    // Sounds started by this test whose path begins with `prefix`.
    int soundsStarted(const std::string& prefix) const {
        const auto& started = eng::Audio::get().started();
        int n = 0;
        // rfind with position 0 can match only at the very start, so this is a "starts with" test
        // that does not search the rest of the path.
        for (size_t i = soundsBefore; i < started.size(); ++i)
            n += started[i].path.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    size_t soundsBefore = 0;

    // Null until the first spawn(); the death test compares an enemy's parent with it to see
    // whether the enemy has left.
    eng::Node* holder = nullptr;
};

// The path is 1404 down, 995 across and 1404 up, 3803 in all: about 15.2 s at 250 units a second
// and 10.1 s for the boss at 375.
struct WalkCase {
    const char* name;
    bool boss;
    float seconds;  // the path's 3803 units at the enemy's speed
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class EnemyWalkTest : public EnemyTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(EnemyWalkTest, WalksTheWholeUInItsTimeThroughTheThreeCorners) {
    const WalkCase c = GetParam();
    Enemy* e = c.boss ? spawn<Boss>(10, true) : spawn(1);
    e->setHp(1e9f);  // survive the walk
    const eng::Vec2 start = e->position();
    EXPECT_FLOAT_EQ(start.x, 123.5f);
    EXPECT_FLOAT_EQ(start.y, 2008.0f);

    e->update(5.0f);  // the first update never moves, whatever the step
    EXPECT_EQ(e->position(), start);

    std::vector<eng::Vec2> corners;
    int state = e->getMoveState();
    float walked = 0;
    // The 60 s cap ends the loop if the enemy never arrives; the assertion below then fails
    // instead of the test hanging.
    while (!e->getIsMoveEnd() && walked < 60) {
        e->update(kFrame);
        walked += kFrame;
        // Reaching the end changes the state too, back to 0, so three positions are collected: the
        // two lower corners and the end point.
        if (e->getMoveState() != state) {
            corners.push_back(e->position());
            state = e->getMoveState();
        }
    }
    ASSERT_TRUE(e->getIsMoveEnd());
    // Each corner drops the rest of its step, so the walk takes at most three frames longer.
    EXPECT_GE(walked, c.seconds - kFrame / 2);
    // Three frames for the steps cut short, and one more as slack for rounding in the summed frame
    // times.
    EXPECT_LE(walked, c.seconds + 4 * kFrame);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(corners[0], eng::Vec2(123.5f, 604.0f));
    EXPECT_EQ(corners[1], eng::Vec2(1118.5f, 604.0f));
    EXPECT_EQ(corners[2], eng::Vec2(1118.5f, 2008.0f));
    EXPECT_EQ(e->getMoveState(), 0);

    // At the end it stays put, a target still.
    e->update(1.0f);
    EXPECT_EQ(e->position(), corners[2]);
    EXPECT_FALSE(e->getIsIgnore());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyWalkTest,
                         ::testing::Values(WalkCase{"Enemy", false, 3803.0f / 250.0f},
                                           WalkCase{"Boss", true, 3803.0f / 375.0f}),
                         CaseName());

TEST_F(EnemyTest, HitPointsFollowTheWaveAndTheBossWave) {
    struct Case {
        int64_t stage;
        bool boss;
        float hp;
        const char* label;
    };
    // Ordinary waves fit wave x (wave / 10 + 1) in whole-number division: 25 x 3 = 75, 99 x 10 =
    // 990. Boss waves fit the square of the wave: 20 x 20 = 400.
    const Case cases[] = {{1, false, 1, "1"},
                          {9, false, 9, "9"},
                          {25, false, 75, "75"},
                          {99, false, 990, "990"},
                          {10, true, 100, "100"},
                          {20, true, 400, "400"},
                          {1000, true, 1000000, "1,000,000"}};
    for (const Case& c : cases) {
        Enemy* e = c.boss ? spawn<Boss>(c.stage, true) : spawn(c.stage);
        EXPECT_FLOAT_EQ(e->getHp(), c.hp) << "wave " << c.stage;
        EXPECT_EQ(e->getHpLabel()->text(), c.label) << "wave " << c.stage;
        EXPECT_EQ(e->isBoss(), c.boss);
    }
}

TEST_F(EnemyTest, ColourGoesFromRedToYellowAsHitPointsFall) {
    Enemy* e = spawn(20);  // 60 hit points
    e->update(kFrame);
    EXPECT_EQ(e->getHpColor(), (eng::Color3{255, 0, 58}));
    EXPECT_EQ(e->getBodySpr()->tint(), (eng::Color3{255, 0, 58}));
    // Half of the 60 points go, which lifts green from 0 to 124 while red and blue stay.
    e->demaged(30, false);
    e->update(kFrame);
    EXPECT_EQ(e->getHpColor(), (eng::Color3{255, 124, 58}));
    EXPECT_EQ(e->getBodySpr()->tint(), (eng::Color3{255, 124, 58}));
}

TEST_F(EnemyTest, BossBodyStartsBlackAndTakesTheHitPointColourOnItsFirstUpdate) {
    Boss* b = spawn<Boss>(10, true);
    EXPECT_EQ(b->getBodySpr()->tint(), eng::kBlack);
    b->update(kFrame);
    EXPECT_EQ(b->getBodySpr()->tint(), (eng::Color3{255, 0, 58}));
}

TEST_F(EnemyTest, LabelNeverShowsZeroAndWideLabelsAreShrunkToOneHundredUnits) {
    Enemy* e = spawn(5);
    e->demaged(4.5f, false);
    e->update(kFrame);
    EXPECT_EQ(e->getHpLabel()->text(), "1");  // 0.5 left
    EXPECT_FALSE(e->getIsIgnore());

    Enemy* small = spawn(5);
    small->update(kFrame);
    EXPECT_FLOAT_EQ(small->getHpLabel()->scale(), 1.0f);

    Enemy* wide = spawn(5);
    wide->setHp(123456789.0f);
    wide->update(kFrame);
    const float width = wide->getHpLabel()->contentSize().width;
    // Makes sure the label really is too wide, or the shrink check would prove nothing.
    ASSERT_GT(width, 150.0f);
    // contentSize() is the width before scaling, so the width on screen is the product of the two.
    EXPECT_NEAR(width * wide->getHpLabel()->scale(), 100.0f, 0.01f);
}

TEST_F(EnemyTest, PoisonStacksAndTicksOncePerSecondCarryingTheOvershoot) {
    Enemy* e = spawn(50);  // 300 hit points
    for (int i = 0; i < 3; ++i) e->addPoison(1.0f);
    EXPECT_TRUE(e->getEnemyEffect()->getIsPoison());
    EXPECT_TRUE(e->getEnemyEffect()->getPoisonSpr()->visible());
    // The first update does not move the enemy, but its time counts for poison: 0.6 s here is part
    // of the 1.2 s below.
    e->update(0.6f);
    EXPECT_FLOAT_EQ(e->getHp(), 300);
    e->update(0.6f);  // 1.2 s: one tick of 3, 0.2 s carried
    EXPECT_FLOAT_EQ(e->getHp(), 297);
    // 0.2 s carried plus 0.85 s passes one second. A timer set back to zero at the first tick
    // would stand at 0.85 and leave 297.
    e->update(0.85f);  // 2.05 s: the second tick comes on time, not 1.2 s after the first
    EXPECT_FLOAT_EQ(e->getHp(), 294);
}

TEST_F(EnemyTest, IceSlowsForGoodDownToAQuarterAndPicksItsImage) {
    struct Case {
        std::vector<float> hits;
        float power;
        const char* image;
    };
    // Hits subtract from 1 rather than multiply: two of 0.25 leave 0.5, not 0.5625. Three of 0.3
    // would leave 0.1 and are held at 0.25. The image follows the power left, not the number of
    // hits, so a single 0.6 already shows the third.
    const Case cases[] = {{{0.2f}, 0.8f, "texture/effect/ice/1.png"},
                          {{0.25f, 0.25f}, 0.5f, "texture/effect/ice/2.png"},
                          {{0.3f, 0.3f, 0.3f}, 0.25f, "texture/effect/ice/3.png"},
                          {{0.6f}, 0.4f, "texture/effect/ice/3.png"}};
    for (const Case& c : cases) {
        Enemy* e = spawn(1);
        EXPECT_FALSE(e->getEnemyEffect()->getIceSpr()->visible());
        for (float h : c.hits) e->addIced(h);
        EXPECT_NEAR(e->getEnemyEffect()->getIcePower(), c.power, 1e-5f);
        EXPECT_TRUE(e->getEnemyEffect()->getIceSpr()->visible());
        EXPECT_EQ(e->getEnemyEffect()->getIceSpr()->image(), c.image);
    }
}

TEST_F(EnemyTest, ASlowedEnemyCoversTheMatchingShareOfTheDistance) {
    Enemy* fast = spawn(1);
    Enemy* slow = spawn(1);
    fast->setHp(100);
    slow->setHp(100);
    slow->addIced(0.5f);
    // Uses up the update that never moves. The one-second step after it stays well short of the
    // first corner, 1404 units down, so no distance is dropped.
    fast->update(kFrame);
    slow->update(kFrame);
    fast->update(1.0f);
    slow->update(1.0f);
    EXPECT_NEAR(2008.0f - fast->position().y, 250.0f, 1e-3f);
    EXPECT_NEAR(2008.0f - slow->position().y, 125.0f, 1e-3f);
}

TEST_F(EnemyTest, DeathPaysOnceAndTheNodeLeavesAfterItsAnimation) {
    struct Case {
        bool boss;
        int64_t stage;
        int64_t coins;
    };
    for (const Case c : {Case{false, 7, 10}, Case{true, 20, 200}}) {
        gd->coin->renewNum(0);
        Enemy* e = c.boss ? spawn<Boss>(c.stage, true) : spawn(c.stage);
        // Keeps the enemy alive after it leaves its parent, since the checks below still read it.
        eng::RefPtr<Enemy> keep(e);
        e->demaged(e->getHp() + 5, false);
        EXPECT_FALSE(e->getIsIgnore());  // death comes with the next update
        e->update(kFrame);
        EXPECT_TRUE(e->getIsIgnore());
        EXPECT_FLOAT_EQ(e->getHp(), 0);
        EXPECT_FALSE(e->getHpLabel()->visible());
        // A second die() and another update must not pay again; the coin check below would show
        // double.
        e->die();
        e->update(kFrame);
        EXPECT_EQ(gd->coin->getNum(), c.coins);
        // Looks at 0.2 s and again at 0.4 s, either side of the 0.3 s removal.
        frames(0.2f);
        EXPECT_EQ(e->parent(), holder);
        frames(0.2f);
        EXPECT_EQ(e->parent(), nullptr) << "removed after 0.3 s";
        if (!c.boss) {
            EXPECT_EQ(e->getEnemyEffect(), nullptr);
        }
    }
    // Counted over both cases, so the ordinary enemy was silent and the boss's repeated die()
    // started no second sound.
    EXPECT_EQ(soundsStarted("sound/enemydie.mp3"), 1);  // the boss only
}

TEST_F(EnemyTest, AtMostOneHitSoundStartsPerTenthOfASecond) {
    Enemy* a = spawn(100);
    Enemy* b = spawn(100);
    a->demaged(1, true);
    // A different enemy is hit at the same moment, which shows that the limit is shared and not
    // kept per enemy.
    b->demaged(1, true);
    a->demaged(1, false);
    EXPECT_EQ(soundsStarted("sound/attack"), 1);
    frames(0.05f);
    b->demaged(1, true);
    EXPECT_EQ(soundsStarted("sound/attack"), 1);
    // Now 0.15 s after the first sound, past the tenth of a second.
    frames(0.1f);
    b->demaged(1, true);
    EXPECT_EQ(soundsStarted("sound/attack"), 2);
    // Hits that stayed silent still took their point: b was hit three times but started only one
    // sound.
    EXPECT_FLOAT_EQ(b->getHp(), 1100 - 3);  // wave 100: 100 x 11
}

}  // namespace
