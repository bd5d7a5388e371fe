// Timers and per-frame updates on the scene clock: one-shots and repeats, the same name registered
// again, nodes leaving the tree or being freed during the tick, and the director's pause.
#include "EngineFixture.h"

namespace {

using SchedulerTest = EngineFixture;

TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelayAndAgainOnlyIfRegisteredAgain) {
    int fired = 0;
    scene->scheduleOnce("once", 0.5f, [&] { ++fired; });
    EXPECT_TRUE(scene->isScheduled("once"));
    frames(0.45f);
    EXPECT_EQ(fired, 0);
    // This brings the total to about 0.55 s, just past the delay of 0.5 s.
    frames(0.1f);
    EXPECT_EQ(fired, 1);
    // Firing removes the timer, which is what frees its name for a new registration.
    EXPECT_FALSE(scene->isScheduled("once"));
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, RegisteringAPendingOneShotAgainOnlyChangesItsDelay) {
    std::vector<std::string> fired;
    scene->scheduleOnce("t", 1.0f, [&] { fired.push_back("first"); });
    frames(0.2f);
    scene->scheduleOnce("t", 0.5f, [&] { fired.push_back("second"); });
    frames(0.25f);  // 0.45 s since the first registration
    EXPECT_TRUE(fired.empty());
    // Now at 0.55 s. The new delay of 0.5 s counts from the first registration; counted from the
    // second, at 0.2 s, the timer would be due only at 0.7 s and nothing would have fired.
    frames(0.1f);
    EXPECT_EQ(fired, std::vector<std::string>{"first"}) << "the same timer, its old function, the new delay";
}

TEST_F(SchedulerTest, AOneShotMayRegisterItsOwnNameAgainFromItsCallback) {
    int fired = 0;
    // A named std::function, so that the lambda can pass itself on. It is captured by reference
    // and must outlive the frames that run it.
    std::function<void()> again = [&] {
        ++fired;
        // The name has to be free by the time the callback runs. Were the timer still pending,
        // this would only change its delay, as in the test above, and the count would stop at 1.
        if (fired < 3) scene->scheduleOnce("loop", 0.1f, again);
    };
    scene->scheduleOnce("loop", 0.1f, again);
    frames(1);
    EXPECT_EQ(fired, 3);
}

TEST_F(SchedulerTest, RepeatingTimersWaitTheirDelayThenKeepTheirInterval) {
    std::vector<float> at;
    // The clock need not be at zero when the test begins, so the recorded times are taken relative
    // to this.
    double start = eng::Director::get().time();
    scene->schedule(
        "rep", 0.25f, [&](float) { at.push_back(static_cast<float>(eng::Director::get().time() - start)); },
        0.5f);
    frames(1.3f);
    ASSERT_EQ(at.size(), 4u);  // 0.5, 0.75, 1.0, 1.25
    // A timer can fire only on a frame, so its times are good to within one frame.
    EXPECT_NEAR(at[0], 0.5f, kFrame);
    EXPECT_NEAR(at[1] - at[0], 0.25f, kFrame);
    EXPECT_NEAR(at[3], 1.25f, kFrame);
    // Registered again: only the interval changes; no restart of the delay.
    scene->schedule(
        "rep", 0.5f, [&](float) { at.push_back(-1); }, 5);
    frames(1.0f);
    // The last firing was near 1.25 s, so the new interval gives 1.75 and 2.25 before the clock
    // reaches 2.3 s: two more, six in all. The old interval would have given eight, and a fresh
    // delay of 5 s would have left four.
    EXPECT_EQ(at.size(), 6u);
    // The second function would have pushed -1, so the timer still runs the one it was first
    // given.
    EXPECT_NE(at.back(), -1);
}

TEST_F(SchedulerTest, IntervalZeroRunsEveryFrameAndPausedTimersNever) {
    int every = 0, paused = 0;
    float seen = 0;
    scene->schedule("every", 0, [&](float dt) {
        ++every;
        seen += dt;
    });
    scene->schedule(
        "paused", 0, [&](float) { ++paused; }, 0, true);
    frames(10 * kFrame);
    EXPECT_GE(every, 9);
    EXPECT_LE(every, 10);
    // With interval zero, each call is handed the time of one frame, so the sum matches the number
    // of calls.
    EXPECT_NEAR(seen, every * kFrame, 1e-4f);
    EXPECT_EQ(paused, 0);
    scene->unschedule("every");
    frames(5 * kFrame);
    EXPECT_LE(every, 10);
    EXPECT_FALSE(scene->isScheduled("every"));
}

TEST_F(SchedulerTest, TimersBelongToTheirNode) {
    auto* a = eng::create<eng::Node>();
    auto* b = eng::create<eng::Node>();
    scene->addChild(a);
    scene->addChild(b);
    int fromA = 0, fromB = 0;
    a->scheduleOnce("same", 0.1f, [&] { ++fromA; });
    b->scheduleOnce("same", 0.1f, [&] { ++fromB; });
    // Both timers have the same name; clearing one node's timers must leave the other's alone,
    // since a name counts only within its node.
    a->unscheduleAll();
    frames(0.2f);
    EXPECT_EQ(fromA, 0);
    EXPECT_EQ(fromB, 1);
}

// A per-frame update that records the frame's order of calls.
struct Ticker : eng::Node {
    // Must be set before updates are enabled, because update() writes through it unchecked.
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<void()> onTick;
    void update(float) override {
        log->push_back(name);
        // The name is logged before the hook runs, so a tick stays on record whatever the hook
        // does to the tree. The check is needed as calling an empty std::function throws.
        if (onTick) onTick();
    }
};

TEST_F(SchedulerTest, UpdatesRunInEnableOrderAndANodeRemovedInTheTickIsNotCalled) {
    std::vector<std::string> log;
    auto make = [&](const char* name) {
        auto* t = eng::create<Ticker>();
        t->log = &log;
        t->name = name;
        scene->addChild(t);
        return t;
    };
    // Added to the scene in a different order from the enabling below, so the log can tell enable
    // order from child order.
    auto* second = make("second");
    auto* first = make("first");
    auto* third = make("third");
    first->enableUpdate();
    second->enableUpdate();
    third->enableUpdate();
    first->enableUpdate();  // no second registration
    // The first one removes the third, which is freed at the end of this frame: it must not be called.
    first->onTick = [&] {
        // The hook runs again in the second frame, when the third node has already been freed;
        // setting the captured pointer to null keeps it from being touched then.
        if (third) third->removeFromParent();
        third = nullptr;
    };
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    second->disableUpdate();
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(SchedulerTest, ATimerWhoseNodeWasRemovedEarlierInTheTickDoesNotRun) {
    auto* victim = eng::create<eng::Node>();
    scene->addChild(victim);
    int victimRuns = 0;
    // Registered first, so it runs first when both zero-delay timers come due in the same tick;
    // `late` is then still waiting on a node already out of the tree.
    scene->scheduleOnce("kill", 0, [&] { victim->removeFromParent(); });
    victim->scheduleOnce("late", 0, [&] { ++victimRuns; });
    frames(0.2f);
    EXPECT_EQ(victimRuns, 0);
}

TEST_F(SchedulerTest, TimersRemovedBetweenTicksNeverRunAndTheRestKeepTheirOrder) {
    std::vector<int> fired;
    std::vector<eng::Node*> nodes;
    for (int i = 0; i < 200; ++i) {
        nodes.push_back(eng::create<eng::Node>());
        scene->addChild(nodes.back());
        // `i` is captured by value so that each timer reports its own node; by reference they
        // would all read a loop variable that is gone.
        nodes.back()->schedule("t", 0, [&fired, i](float) { fired.push_back(i); });
    }
    // Every odd node loses its timer; every fourth node gets it back under the same name, last.
    for (int i = 1; i < 200; i += 2) nodes[i]->unscheduleAll();
    for (int i = 1; i < 200; i += 4) {
        EXPECT_FALSE(nodes[i]->isScheduled("t"));
        nodes[i]->schedule("t", 0, [&fired, i](float) { fired.push_back(1000 + i); });
    }
    frames(kFrame);
    // 150 entries: the even nodes 0, 2, ... 198 in their first order, then 1001, 1005, ... 1197,
    // because a timer removed and registered again goes to the back.
    std::vector<int> expected;
    for (int i = 0; i < 200; i += 2) expected.push_back(i);
    for (int i = 1; i < 200; i += 4) expected.push_back(1000 + i);
    EXPECT_EQ(fired, expected);
    // Freed with its node: the timer goes too.
    nodes[0]->removeFromParent();
    fired.clear();
    frames(kFrame);
    EXPECT_EQ(fired.size(), expected.size() - 1);
    // Node 0 led the order; with its timer gone, node 2 moves to the front and 149 timers remain.
    EXPECT_EQ(fired.front(), 2);
}

TEST_F(SchedulerTest, PauseStopsTimersUpdatesAndActionsButNotTouches) {
    std::vector<std::string> log;
    auto* t = eng::create<Ticker>();
    t->log = &log;
    t->name = "tick";
    scene->addChild(t);
    t->enableUpdate();
    int timer = 0, touches = 0;
    t->scheduleOnce("once", 0.1f, [&] { ++timer; });
    t->runAction(eng::act::moveBy(0.2f, {100, 0}));
    auto l = std::make_shared<eng::TouchListener>();
    l->began = [&](const eng::Touch&) {
        ++touches;
        return true;
    };
    t->addTouchListener(l);
    eng::Director::get().pause();
    const double before = eng::Director::get().time();
    // Long enough for both the 0.1 s timer and the 0.2 s move to have finished, had the pause not
    // held them.
    frames(0.5f);
    eng::Director::get().input().touchDown(1, {10, 10});
    eng::Director::get().input().touchUp(1, {10, 10});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(t->position().x, 0);
    EXPECT_EQ(touches, 1);
    EXPECT_GT(eng::Director::get().time(), before) << "engine time goes on";
    eng::Director::get().resume();
    // Both pick up with their full time still to run, so 0.3 s is enough for each, and the move
    // ends exactly on its target.
    frames(0.3f);
    EXPECT_EQ(timer, 1);
    EXPECT_EQ(t->position().x, 100);
    EXPECT_FALSE(log.empty());
}

}  // namespace
