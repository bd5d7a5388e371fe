// The frame loop: clamped steps and the clock, scene replacement now or through a fade to black,
// screen captures after the frame is drawn, and ending.
#include <filesystem>

#include "EngineFixture.h"

namespace {

using DirectorTest = EngineFixture;

// A scene that logs when it joins and leaves the running tree.
struct LoggedScene : eng::Scene {
    // Must be set before the scene enters the tree, since onEnter and onExit write through it;
    // make() does so.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void onEnter() override { log->push_back(name + " enter"); }
    void onExit() override { log->push_back(name + " exit"); }
};

TEST_F(DirectorTest, FrameStepsAreClampedAndCounted) {
    eng::Director& d = eng::Director::get();
    float seen = 0;
    // An interval of 0 makes the timer fire in each frame, so seen holds the step the scene was
    // last given.
    scene->schedule("dt", 0, [&](float dt) { seen = dt; });
    d.mainLoop(0.01f);
    d.mainLoop(0.01f);
    EXPECT_NEAR(seen, 0.01f, 1e-6f);
    d.mainLoop(30);  // back from minutes in the background
    EXPECT_EQ(seen, eng::Director::kMaxFrameStep);
    // The clock advances by the clamped step, not by the 30 s passed in, so it agrees with the
    // time the scene's timers saw.
    EXPECT_NEAR(d.time(), 0.02 + eng::Director::kMaxFrameStep, 1e-6);
    EXPECT_EQ(d.frameCount(), 3u);
}

class SceneChangeTest : public DirectorTest {
protected:
    // The scene is only created and named here; it enters the tree when the director swaps it in.
    LoggedScene* make(const char* name) {
        auto* s = eng::create<LoggedScene>();
        s->log = &log;
        s->name = name;
        return s;
    }
    std::vector<std::string> log;
};

TEST_F(SceneChangeTest, WithoutAFadeTheSwapHappensAtTheStartOfTheNextFrame) {
    auto* next = make("next");
    int oldTicks = 0;
    scene->schedule("t", 0, [&](float) { ++oldTicks; });
    eng::Director::get().replaceScene(next);
    // replaceScene() only notes the request. The running scene stays in place until the next
    // frame, so code that is still running in it can finish.
    EXPECT_EQ(eng::Director::get().runningScene(), scene);
    EXPECT_TRUE(log.empty());
    frames(kFrame);
    EXPECT_EQ(eng::Director::get().runningScene(), next);
    EXPECT_EQ(log, std::vector<std::string>{"next enter"});
    EXPECT_EQ(oldTicks, 0) << "the old scene's timers do not run in the frame of the swap";
}

TEST_F(SceneChangeTest, AFadeDarkensToBlackSwapsHalfWayAndClearsAgain) {
    auto* first = make("first");
    // The fixture's own scene does not log, so a logging scene goes in first to make the exit
    // visible.
    eng::Director::get().replaceScene(first);
    frames(kFrame);
    auto* second = make("second");
    eng::Director::get().replaceScene(second, 1.0f);
    // The fade's black cover is recognised as a drawn item with neither a node nor an image. -1
    // means there is none, which differs from a cover of opacity 0.
    auto blackOpacity = [] {
        for (const auto& item : drawn().items())
            if (item.node == nullptr && item.image == eng::kNoAsset) return item.opacity;
        return -1;
    };
    frames(0.25f);
    EXPECT_EQ(eng::Director::get().runningScene(), first);
    // A one-second fade darkens for 0.5 s, so 0.25 s gives 255 / 2, about 128. The tolerance of 8
    // is worth some 0.016 s of fade.
    EXPECT_NEAR(blackOpacity(), 128, 8) << "a quarter of the way: half dark";
    // 0.45 s in total, still short of the half-way swap.
    frames(0.2f);
    EXPECT_EQ(eng::Director::get().runningScene(), first);
    EXPECT_EQ(log, (std::vector<std::string>{"first enter"}));
    frames(0.1f);
    EXPECT_EQ(eng::Director::get().runningScene(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"first enter", "first exit", "second enter"}));
    // At about 0.55 s a tenth of the clearing half has passed, which leaves an opacity near 230.
    EXPECT_GT(blackOpacity(), 200);
    frames(0.5f);
    EXPECT_EQ(blackOpacity(), -1) << "the fade is over";
    EXPECT_EQ(eng::Director::get().runningScene(), second);
}

TEST_F(SceneChangeTest, AFadeOfZeroSwapsNextFrameAndTheLastRequestWins) {
    auto* a = make("a");
    auto* b = make("b");
    eng::Director::get().replaceScene(a, 0);
    eng::Director::get().replaceScene(b, 0);
    frames(kFrame);
    EXPECT_EQ(eng::Director::get().runningScene(), b);
    // The scene that was replaced before its turn came must not enter at all, not even for a
    // moment.
    EXPECT_EQ(log, std::vector<std::string>{"b enter"});
}

TEST_F(SceneChangeTest, TheOldSceneIsFreedAfterTheSwapFrame) {
    int freed = 0;
    struct Counted : eng::Node {
        int* freed;
        ~Counted() override { ++*freed; }
    };
    auto* inOld = eng::create<Counted>();
    inOld->freed = &freed;
    scene->addChild(inOld);
    // The swap comes half way, at 0.1 s. The checks at 0.05 and 0.15 s lie on either side of it,
    // and the counter tells when the old scene's child is destroyed.
    eng::Director::get().replaceScene(make("next"), 0.2f);
    frames(0.05f);
    EXPECT_EQ(freed, 0);
    frames(0.1f);
    EXPECT_EQ(freed, 1);
}

TEST_F(SceneChangeTest, TheFadeCompletesWhileTheSceneClockIsPaused) {
    auto* next = make("next");
    eng::Director::get().pause();
    eng::Director::get().replaceScene(next, 0.5f);
    // The fade has to run on real time: were it tied to the paused clock, the swap would not come
    // and the game would be stuck on the old scene.
    frames(0.6f);
    EXPECT_EQ(eng::Director::get().runningScene(), next);
    eng::Director::get().resume();
}

TEST_F(SceneChangeTest, ThePersistentRootRunsThroughSceneChangesAndFadesButNotAPause) {
    eng::Director& d = eng::Director::get();
    auto* keeper = eng::create<eng::Sprite>("img/white.png");
    d.persistentRoot()->addChild(keeper);
    EXPECT_TRUE(keeper->isRunning());
    int ticks = 0;
    keeper->schedule("tick", 0.1f, [&](float) { ++ticks; });
    keeper->runAction(eng::act::moveBy(1, {100, 0}));
    // A swap, then a whole fade: time on the persistent root never stops.
    d.replaceScene(make("next"));
    frames(0.25f);
    d.replaceScene(make("faded"), 0.5f);
    frames(0.6f);
    // 0.25 + 0.6 = 0.85 s have run, which is eight ticks of 0.1 s and 85 units of the move. A
    // frame lost to either swap would hold both back.
    EXPECT_EQ(ticks, 8);
    EXPECT_NEAR(keeper->position().x, 85, 1.0f);
    // The keeper has an image and is running, yet the persistent root takes no part in drawing.
    for (const auto& item : drawn().items()) EXPECT_NE(item.node, keeper) << "never drawn";
    d.pause();
    frames(0.5f);
    EXPECT_EQ(ticks, 8);
    d.resume();
    frames(0.2f);
    // The pause added nothing, so the total is 1.05 s: ten ticks, and the one-second move is
    // complete.
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(keeper->position().x, 100);
    // A reset empties it; the root itself stays running for what comes next.
    eng::RefPtr<eng::Node> held(keeper);
    d.reset();
    EXPECT_EQ(held->parent(), nullptr);
    EXPECT_FALSE(held->isRunning());
    EXPECT_TRUE(d.persistentRoot()->children().empty());
    EXPECT_TRUE(d.persistentRoot()->isRunning());
}

TEST_F(DirectorTest, CapturesWriteTheFrameJustDrawnAndReportIt) {
    auto* s = eng::create<eng::Sprite>("img/white.png");
    s->setAnchor({0, 0});
    s->setScale(10);
    s->setTint({0, 200, 0});
    scene->addChild(s);
    const std::string path = dir + "shot.png";
    bool called = false, ok = false;
    std::string reported;
    eng::Director::get().captureScreen(path, [&](bool success, const std::string& p) {
        called = true;
        ok = success;
        reported = p;
    });
    // The request alone writes nothing; the callback comes with the next frame, once there is a
    // picture to save.
    EXPECT_FALSE(called);
    frames(kFrame);
    ASSERT_TRUE(called);
    EXPECT_TRUE(ok);
    EXPECT_EQ(reported, path);
    // Makes sure the pixels are read from the file just written and not from an image still in the
    // cache.
    eng::Images::clearCache();
    auto img = eng::Images::pixels(path);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 1242);
    EXPECT_EQ(img->height, 2208);
    // The sprite covers the bottom-left 40 x 40; rows are stored from the top.
    const uint8_t* inside = &img->rgba[((2208 - 10) * 1242 + 10) * 4];
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[1], 200);
    // (50, 50) lies just beyond the sprite's 40 units, so a picture drawn too large or upside down
    // would show here or at the point inside.
    const uint8_t* outside = &img->rgba[((2208 - 50) * 1242 + 50) * 4];
    EXPECT_EQ(outside[1], 0);

    // A capture that cannot be saved must still call back, with false, or the caller would wait
    // for ever.
    bool failed = false;
    eng::Director::get().captureScreen(dir + "no/such/dir/x.png",
                                       [&](bool success, const std::string&) { failed = !success; });
    frames(kFrame);
    EXPECT_TRUE(failed);
}

TEST_F(DirectorTest, EndIsReportedAndResetClearsIt) {
    eng::Director& d = eng::Director::get();
    EXPECT_FALSE(d.isEnding());
    // Ending is only a flag here; the director can still be used and reset afterwards.
    d.end();
    EXPECT_TRUE(d.isEnding());
    d.stopAnimation();
    EXPECT_FALSE(d.isAnimating());
    // Reset has to undo both the ending and the stopped animation, and bring the frame count back
    // to 0, so that the next user of this shared director starts afresh.
    d.reset();
    EXPECT_FALSE(d.isEnding());
    EXPECT_TRUE(d.isAnimating());
    EXPECT_EQ(d.frameCount(), 0u);
    EXPECT_EQ(d.visibleSize(), (eng::Size{1242, 2208}));
}

}  // namespace
