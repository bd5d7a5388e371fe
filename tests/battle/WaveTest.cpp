// The enemy path on its own: how a wave spawns its enemies, how removals are counted, when a wave is
// cleared or lost, the path bars, and the hop off the screen at game over.
#include <gtest/gtest.h>

#include <vector>

#include "WaveFixture.h"
#include "battle/Enemy.h"
#include "battle/EnemyWay.h"
#include "battle/EnemyWayBg.h"

namespace {

// Drives an EnemyWay directly, without a battle scene: startWave sets the stage and raises the
// wave flag, then step calls the path's update in fixed slices, so spawn times can be read off a
// hand-kept clock. Damage only marks an enemy, so a test runs one more update before it looks at
// the list, the clean counts or isClear. The bar fades and the game-over hop are instead run
// through frames(). A test that plays several waves must reset the clock, the recorded times and
// the wave flag between them.
class WaveTest : public WaveFixture {
protected:
    void SetUp() override {
        WaveFixture::SetUp();
        way = eng::create<EnemyWay>();
        scene->addChild(way);
    }

    // Starts wave `stage` the way the battle scene does.
    void startWave(int64_t stage) {
        // The stage goes in first because waveStart sets the wave's enemy count from it: stage 9
        // gives 9, stage 10 a single boss.
        gd->stageNum->renewNum(stage);
        way->waveStart();
        gd->isWave = true;
    }

    // Steps the path only (game time), recording when each enemy appeared.
    void step(float seconds, float dt = kFrame) {
        // Adding 0.5 rounds to the nearest whole number of updates, so a quotient just under an
        // integer doesn't lose a frame.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) {
            way->update(dt);
            // Advanced after the update, so a recorded time is the end of the frame in which the
            // enemy appeared.
            clock += dt;
            while (spawnTimes.size() < static_cast<size_t>(way->getSpawnCnt())) spawnTimes.push_back(clock);
        }
    }

    void killAll() {
        // The dead stay in the list until the next update, which keeps this loop's iteration
        // valid.
        for (Enemy* e : *way->getEnemies()) e->demaged(e->getHp(), false);
    }

    EnemyWay* way = nullptr;
    // Seconds run through step() only; frames() and direct calls to way->update don't move it.
    float clock = 0;
    std::vector<float> spawnTimes;
};

TEST_F(WaveTest, WaveOneSpawnsOneEnemyAfterOneSecondAndIsClearedWhenItDies) {
    startWave(1);
    EXPECT_EQ(gd->waveEnemyCnt, 1);
    // Stops just short of the first spawn. The loop below then goes frame by frame to the spawn
    // itself, and its 1.1 s cap turns a missing enemy into a failure, not a hang.
    step(0.95f);
    EXPECT_TRUE(way->getEnemies()->empty());
    while (way->getEnemies()->empty() && clock < 1.1f) step(kFrame);
    EXPECT_NEAR(clock, 1.0f, 1.5f * kFrame);
    ASSERT_EQ(way->getEnemies()->size(), 1u);
    Enemy* e = way->getEnemies()->front();
    // Not yet moved in its spawn frame: 123.5 is the middle of the left bar, which is 5 wide from
    // x 121, and 2008 is its top.
    EXPECT_EQ(e->position(), eng::Vec2(123.5f, 2008.0f));
    EXPECT_FALSE(e->isBoss());
    EXPECT_EQ(e->parent(), way);
    EXPECT_FALSE(way->isClear());

    step(5);
    EXPECT_EQ(way->getSpawnCnt(), 1);  // no second enemy
    killAll();
    step(kFrame);
    EXPECT_TRUE(way->getEnemies()->empty());
    EXPECT_EQ(gd->waveCleanCnt, 1);
    EXPECT_TRUE(way->isClear());
    EXPECT_FALSE(way->isFail());
}

TEST_F(WaveTest, EveryWaveBringsItsNumberOfEnemiesOnePerSecondAndEveryTenthASingleBoss) {
    struct Case {
        int64_t stage;
        int count;
        bool boss;
    };
    for (const Case c : {Case{9, 9, false}, Case{10, 1, true}, Case{11, 11, false}, Case{30, 1, true}}) {
        // step() records a spawn only when the count exceeds this list's size, so times left from
        // the last wave would hide new ones.
        spawnTimes.clear();
        clock = 0;
        startWave(c.stage);
        // Three spare seconds would expose an extra spawn. For wave 11 that is 14 s, so the first
        // enemy has walked about 13 s, short of the 15 s or more the path takes.
        step(c.count + 3.0f);
        ASSERT_EQ(static_cast<int>(spawnTimes.size()), c.count) << "wave " << c.stage;
        EXPECT_EQ(gd->waveEnemyCnt, c.count);
        EXPECT_EQ(gd->isBossWave->getNum(), c.boss ? 1 : 0);
        EXPECT_NEAR(spawnTimes[0], 1.0f, 1.5f * kFrame);
        for (size_t i = 1; i < spawnTimes.size(); ++i) {
            const float gap = spawnTimes[i] - spawnTimes[i - 1];
            // A spawn waits for the first frame that completes the second, so gaps run long, not
            // short; the half frame absorbs rounding in the clock.
            EXPECT_GE(gap, 1.0f - kFrame / 2) << "wave " << c.stage << " #" << i;
            EXPECT_LE(gap, 1.0f + 1.5f * kFrame) << "wave " << c.stage << " #" << i;
        }
        for (Enemy* e : *way->getEnemies()) EXPECT_EQ(e->isBoss(), c.boss);
        killAll();
        step(kFrame);
        EXPECT_TRUE(way->isClear()) << "wave " << c.stage;
        EXPECT_EQ(gd->isBossWave->getNum(), 0) << "the clear ends the boss wave";
        gd->isWave = false;
    }
}

TEST_F(WaveTest, BossWaveClearIsReportedOnceThenComparesWithTheOrdinaryCount) {
    startWave(20);
    step(1.1f);
    killAll();
    step(kFrame);
    // isClear is not a plain query: reporting a boss wave cleared also ends its boss state, so a
    // caller must act on the first true.
    EXPECT_TRUE(way->isClear());
    EXPECT_FALSE(way->isClear());  // 1 removed against 20 ordinary enemies
}

TEST_F(WaveTest, LargeStepsSpawnAtMostOneEnemyPerFrameAndDropTheOvershoot) {
    startWave(5);
    step(2.5f, 2.5f);  // one frame of 2.5 s (a sped-up battle)
    EXPECT_EQ(way->getSpawnCnt(), 1);
    // Had the overshoot been kept, 1.5 + 0.9 = 2.4 s would have spawned a second enemy here.
    step(0.9f, 0.9f);
    EXPECT_EQ(way->getSpawnCnt(), 1);  // the 1.5 s overshoot was not carried
    step(0.1f, 0.1f);
    EXPECT_EQ(way->getSpawnCnt(), 2);
}

TEST_F(WaveTest, EnemiesDyingInOneFrameAreAllRemovedAndCountedInThatFrame) {
    startWave(3);
    step(3.05f);
    ASSERT_EQ(way->getEnemies()->size(), 3u);
    // The middle one survives, so the update has to remove entries on both sides of it in one
    // pass.
    Enemy* survivor = (*way->getEnemies())[1];
    (*way->getEnemies())[0]->demaged(1000, false);
    (*way->getEnemies())[2]->demaged(1000, false);
    step(kFrame);
    ASSERT_EQ(way->getEnemies()->size(), 1u);
    EXPECT_EQ(way->getEnemies()->front(), survivor);
    EXPECT_EQ(way->getCleanCnt(), 2);
    EXPECT_EQ(gd->waveCleanCnt, 2);
    EXPECT_FALSE(way->isClear());
}

TEST_F(WaveTest, AnEnemyAtTheEndLosesTheWaveWhileOthersLiveAndIsNeverCounted) {
    startWave(2);
    step(1.05f);
    Enemy* first = way->getEnemies()->front();
    first->setHp(1e9f);
    step(15.1f);
    EXPECT_FALSE(way->isFail());
    // The first enemy spawned at about 1 s and has now walked some 15.4 s, up from 15.15 s at the
    // check above; the second is a second behind and still on its way.
    step(0.25f);
    ASSERT_TRUE(first->getIsMoveEnd());
    EXPECT_TRUE(way->isFail());
    EXPECT_EQ(way->getEnemies()->size(), 2u);
    EXPECT_FALSE(way->isClear());
    (*way->getEnemies())[1]->demaged(1e9f, false);
    step(kFrame);
    EXPECT_FALSE(way->isClear()) << "the enemy at the end is not counted";
}

TEST_F(WaveTest, ALossAndAClearInTheSameFrameCountAsCleared) {
    startWave(1);
    step(1.05f);
    Enemy* e = way->getEnemies()->front();
    step(14.1f);
    ASSERT_FALSE(e->getIsMoveEnd());
    // It reaches the end in the same update in which its first poison tick kills it.
    e->addPoison(1000);
    way->update(2.0f);
    EXPECT_TRUE(e->getIsMoveEnd());
    EXPECT_TRUE(way->isFail());
    // Neither answer suppresses the other, so which one wins depends on the caller's order of
    // asking.
    EXPECT_TRUE(way->isClear());
}

TEST_F(WaveTest, PathBarsAreInvisibleUntilTheWaveStartsAndFadeAwayAfter) {
    EnemyWayBg* bg = way->getWayBg();
    const std::vector<eng::Sprite*> bars{bg->getBottomWaySpr(), bg->getLeftWaySpr(), bg->getRightWaySpr()};
    for (eng::Sprite* bar : bars) EXPECT_EQ(bar->opacity(), 0);
    // The bars span the U: 1000 wide at the bottom, legs from y 604 to 2008, 5 thick.
    const eng::Rect bottom = bg->getBottomWaySpr()->boundsInWorld();
    EXPECT_NEAR(bottom.origin.x, 121, 0.01);
    EXPECT_NEAR(bottom.size.width, 1000, 0.01);
    // The bar is centred on y 604, where the legs begin, so they overlap its upper half at the
    // corners.
    EXPECT_NEAR(bottom.origin.y + bottom.size.height / 2, 604, 0.01);
    const eng::Rect left = bg->getLeftWaySpr()->boundsInWorld();
    EXPECT_NEAR(left.origin.x, 121, 0.01);
    EXPECT_NEAR(left.size.width, 5, 0.01);
    EXPECT_NEAR(left.origin.y, 604, 0.01);
    EXPECT_NEAR(left.origin.y + left.size.height, 2008, 0.01);
    const eng::Rect right = bg->getRightWaySpr()->boundsInWorld();
    EXPECT_NEAR(right.origin.x + right.size.width, 1121, 0.01);

    startWave(1);
    frames(0.6f);
    for (eng::Sprite* bar : bars) EXPECT_EQ(bar->opacity(), 255);
    way->showOffWay();
    frames(0.3f);
    for (eng::Sprite* bar : bars) EXPECT_EQ(bar->opacity(), 0);
}

TEST_F(WaveTest, GameOverEmptiesTheListAtOnceAndTheEnemiesHopAwayOverThreeTimesT) {
    startWave(4);
    step(4.3f);
    // The references keep the enemies alive once the list and the path have let go of them, so
    // position and parent can still be read.
    std::vector<eng::RefPtr<Enemy>> hopping(way->getEnemies()->begin(), way->getEnemies()->end());
    ASSERT_EQ(hopping.size(), 4u);
    std::vector<eng::Vec2> before;
    for (auto& e : hopping) before.push_back(e->position());
    way->gameOverAction(0.7f);
    EXPECT_TRUE(way->getEnemies()->empty());
    frames(0.65f);
    for (size_t i = 0; i < hopping.size(); ++i) EXPECT_EQ(hopping[i]->position(), before[i]) << "waits t";
    // Now 1.45 s in: past 2t = 1.4 s and before 3t = 2.1 s. Each enemy is a screen height of 2208
    // below its start, or up to 200 above that, so dy lies between -2208 and -2008.
    frames(0.8f);
    for (size_t i = 0; i < hopping.size(); ++i) {
        EXPECT_EQ(hopping[i]->parent(), way) << "still on screen before 3t";
        const float dy = hopping[i]->position().y - before[i].y;
        EXPECT_LE(dy, 200 - 2208 + 0.01f);
        EXPECT_GE(dy, -2208 - 0.01f);
    }
    frames(0.7f);
    for (auto& e : hopping) EXPECT_EQ(e->parent(), nullptr);
}

TEST_F(WaveTest, WaveStartIsIgnoredWhileAWaveRuns) {
    startWave(3);
    step(2.05f);
    way->waveStart();
    step(1.0f);
    // Two enemies were out at the second waveStart; a restart would have begun the count again and
    // shown 1 here.
    EXPECT_EQ(way->getSpawnCnt(), 3);
    EXPECT_EQ(gd->waveEnemyCnt, 3);
}

}  // namespace
