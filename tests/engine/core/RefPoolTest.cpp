// Lifetimes: the frame's first reference, deferred frees, and nodes that remove themselves while
// something still points at them. Run under the sanitizer build, any read of freed memory fails here.
#include "EngineFixture.h"

namespace {

// Counts its own destruction, so a test sees exactly when the pool frees it.
class Probe : public eng::Node {
public:
    explicit Probe(int* freed) : freed_(freed) {}
    ~Probe() override { ++*freed_; }

private:
    int* freed_;
};

class RefPoolTest : public EngineFixture {
protected:
    // A member, not a local: probes still in the scene are freed by the tear-down, after the test body.
    int freed = 0;
};

TEST_F(RefPoolTest, UnretainedObjectsLiveUntilTheDrainAndNoLonger) {
    auto* loose = eng::create<Probe>(&freed);
    auto* kept = eng::create<Probe>(&freed);
    scene->addChild(kept);
    // The constructor hands `loose` to the pool in another file, where the analyzer does not look.
    EXPECT_EQ(loose->refCount(), 1);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
    EXPECT_EQ(kept->refCount(), 2);
    eng::ReleasePool::drain();
    EXPECT_EQ(freed, 1) << "only the node nobody retained goes";
    EXPECT_EQ(kept->refCount(), 1);
    kept->removeFromParent();
    EXPECT_EQ(freed, 1) << "a removed node stays allocated until the frame ends";
    EXPECT_EQ(kept->parent(), nullptr);
    eng::ReleasePool::drain();
    EXPECT_EQ(freed, 2);
}

TEST_F(RefPoolTest, ANodeMovedToAnotherParentDuringTheFrameSurvives) {
    auto* a = eng::create<eng::Node>();
    auto* b = eng::create<eng::Node>();
    auto* child = eng::create<Probe>(&freed);
    scene->addChild(a);
    scene->addChild(b);
    a->addChild(child);
    eng::ReleasePool::drain();
    // Its count touches 0 between the two calls; it must not be freed for that.
    child->removeFromParent();
    b->addChild(child);
    eng::ReleasePool::drain();
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(child->parent(), b);
    EXPECT_TRUE(child->isRunning());
}

TEST_F(RefPoolTest, FreeingAParentFreesItsWholeBranchInOneDrain) {
    auto* top = eng::create<Probe>(&freed);
    auto* mid = eng::create<Probe>(&freed);
    mid->addChild(eng::create<Probe>(&freed));
    top->addChild(mid);
    scene->addChild(top);
    eng::ReleasePool::drain();
    top->removeFromParent();
    eng::ReleasePool::drain();
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(eng::ReleasePool::pending(), 0);
}

TEST_F(RefPoolTest, RefPtrKeepsARemovedNodeReadableAcrossFrames) {
    auto* target = eng::create<Probe>(&freed);
    scene->addChild(target);
    eng::RefPtr<eng::Node> holder(target);
    target->runAction(eng::act::seq(eng::act::delay(0.1f), eng::act::removeSelf()));
    frames(0.3f);
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(holder->parent(), nullptr);
    EXPECT_FALSE(holder->isRunning());
    EXPECT_EQ(holder->runningActionCount(), 0);
    holder.reset();
    EXPECT_EQ(freed, 0) << "the last release frees only at the end of the frame";
    frames(kFrame);
    EXPECT_EQ(freed, 1);
}

TEST_F(RefPoolTest, ANodeThatRemovesItselfMidSequenceIsStillThereForTheRestOfTheFrame) {
    int calls = 0;
    auto* n = eng::create<Probe>(&freed);
    scene->addChild(n);
    // The call after the removal runs in the same step and reads the node.
    n->runAction(eng::act::seq(eng::act::removeSelf(), eng::act::call([&] {
                                   ++calls;
                                   EXPECT_EQ(n->parent(), nullptr);
                                   n->setOpacity(10);
                               })));
    frames(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(freed, 1);
    frames(0.5f);
    EXPECT_EQ(calls, 1) << "the freed node's actions went with it";
}

TEST_F(RefPoolTest, ACallbackRemovingItsNodeAndStoppingItsActionsIsSafe) {
    int after = 0;
    auto* n = eng::create<Probe>(&freed);
    scene->addChild(n);
    n->runAction(eng::act::seq(eng::act::delay(0.05f), eng::act::call([n] {
                                   n->stopAllActions();
                                   n->unscheduleAll();
                                   n->removeFromParent();
                               }),
                               eng::act::delay(1)));
    n->schedule("tick", 0, [&](float) { ++after; });
    frames(0.5f);
    EXPECT_EQ(freed, 1);
    const int ticks = after;
    frames(0.2f);
    EXPECT_EQ(after, ticks);
}

TEST_F(RefPoolTest, ResetFreesTheSceneAndEverythingInIt) {
    auto* n = eng::create<Probe>(&freed);
    n->runAction(eng::act::repeatForever(eng::act::moveBy(1, {1, 0})));
    n->scheduleOnce("later", 5, [] {});
    n->enableUpdate();
    scene->addChild(n);
    frames(0.1f);
    eng::Director::get().reset();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(eng::Director::get().runningScene(), nullptr);
    EXPECT_EQ(eng::ReleasePool::pending(), 0);
}

}  // namespace
