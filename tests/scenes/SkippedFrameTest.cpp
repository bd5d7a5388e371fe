// A frame that nothing marked for drawing must look exactly like the last one drawn, or a backend
// that skips it shows a stale picture. Checked on every frame of the real game: the menu at rest and
// after a tap, a wave in play with dice shooting, the wave paused, and the scene changes between
// them. The screens that stand still must also draw nothing while they do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SceneFixture.h"

namespace {

// One drawn item as the renderer reads it, its text included.
struct DrawnItem {
    eng::DrawItem item;
    std::string text;
    bool operator==(const DrawnItem& o) const {
        const eng::DrawItem &a = item, &b = o.item;
        return a.kind == b.kind && a.image == b.image && a.fontSize == b.fontSize && a.align == b.align &&
               a.source.origin == b.source.origin && a.source.size == b.source.size && a.size == b.size &&
               std::memcmp(&a.world, &b.world, sizeof a.world) == 0 && a.color == b.color &&
               a.opacity == b.opacity && a.globalOrder == b.globalOrder && a.node == b.node && text == o.text;
    }
};

std::vector<DrawnItem> drawn() {
    const eng::DrawList& list = eng::Director::get().drawList();
    std::vector<DrawnItem> out;
    for (const eng::DrawItem& i : list.items()) out.push_back({i, std::string(list.text(i))});
    return out;
}

class SkippedFrameTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        eng::Redraw::request();
    }

    // Every frame: a skipped one would have shown the last drawn list; it must be the list it has.
    void afterFrame(float) override {
        if (unhurt)
            for (Enemy* e : enemies()) e->setHp(1e9f);
        ++checked;
        if (eng::Redraw::take()) {
            ++marked;
            lastDrawn = drawn();
            return;
        }
        if (drawn() != lastDrawn) ADD_FAILURE() << "frame " << checked << " changed but marked nothing";
    }

    // Frames drawn over `seconds`.
    int markedOver(float seconds) {
        const int before = marked;
        frames(seconds);
        return marked - before;
    }

    // Past the beginner's waves, so no how-to popup holds the battle.
    GameScene* startBattle() {
        store()->setSystemDataTable(UserData::kBestStage, 21);
        return startGame();
    }

    static void focus(bool on) { eng::Director::get().input().focusChanged(on); }

    std::vector<DrawnItem> lastDrawn;
    int checked = 0, marked = 0;
    bool unhurt = false;
};

TEST_F(SkippedFrameTest, TheMenuDrawsWhileItMovesAndNothingOnceItRests) {
    eng::Director::get().replaceScene(MenuScene::createScene(), 0.4f);
    EXPECT_GT(markedOver(1.5f), 20) << "the fade and the menu coming in";
    EXPECT_EQ(markedOver(3), 0) << "the menu at rest";
    ASSERT_NE(runningLayer<MenuScene>(), nullptr);
    eng::Director::get().input().touchDown(3, {100, 100});
    EXPECT_GT(markedOver(0.1f), 0) << "a touch";
    eng::Director::get().input().touchUp(3, {100, 100});
    frames(1);
    EXPECT_EQ(markedOver(2), 0) << "at rest again";
    EXPECT_GT(checked, 400);
}

TEST_F(SkippedFrameTest, AWaveDrawsEveryChangeAndItsPauseStandsStill) {
    ASSERT_NE(startBattle(), nullptr);
    for (int i = 0; i < 8; ++i) game->getBoard()->spawnDice();
    frames(1);
    game->stageStart();
    ASSERT_TRUE(gd->isWave);
    unhurt = true;  // the wave goes on whatever the dice hit
    EXPECT_GT(markedOver(1.5f), 45) << "enemies walk and dice shoot";
    ASSERT_TRUE(gd->isWave);
    focus(false);
    ASSERT_TRUE(eng::Director::get().isPaused());
    frames(1);  // the pause overlay comes in
    EXPECT_EQ(markedOver(3), 0) << "the paused wave";
    focus(true);
    eng::Director::get().resume();
    EXPECT_GT(markedOver(1), 30) << "the wave goes on";
}

TEST_F(SkippedFrameTest, WavesWonAndLostAndTheResultScreenDrawWhatChanged) {
    ASSERT_NE(startBattle(), nullptr);
    for (int i = 0; i < 4; ++i) game->getBoard()->spawnDice();
    game->stageStart();
    ASSERT_TRUE(gd->isWave);
    for (int f = 0; f < 600 && gd->isWave; ++f) {
        for (Enemy* e : enemies()) e->demaged(e->getHp() + 1, false);
        frames(kFrame);
    }
    EXPECT_FALSE(gd->isWave);
    frames(2);
    show(ResultScene::createScene());
    frames(3);
    EXPECT_GT(checked, 350);
}

}  // namespace
