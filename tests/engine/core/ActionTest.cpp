// Actions over real frames: eases, each timed action's end state, composites under uneven frame
// steps, sequences dropping null steps and freeing the rest in order, tags and stopping.
#include <cmath>
#include <memory>
#include <string>

#include "EngineFixture.h"

namespace {

using ActionTest = EngineFixture;

// One sample of a curve: ease at progress t, with t from 0 to 1, must give value.
struct EaseCase {
    eng::Ease ease;
    float t, value;
};

// Both ends are listed for each curve because an action lands on its target only if the curve
// gives 0 at 0 and 1 at 1. The inner values come from the formulas: QuartOut at 0.5 is 1 - 0.5^4 =
// 0.9375, and ExpoInOut at 0.25 is 2^(20 * 0.25 - 10) / 2 = 2^-6 = 0.015625.
TEST(EaseTest, EveryEaseHitsItsKnownValues) {
    const EaseCase cases[] = {
        {eng::Ease::Linear, 0, 0},
        {eng::Ease::Linear, 0.3f, 0.3f},
        {eng::Ease::Linear, 1, 1},
        {eng::Ease::QuartOut, 0, 0},
        {eng::Ease::QuartOut, 0.5f, 0.9375f},
        {eng::Ease::QuartOut, 1, 1},
        {eng::Ease::ExpoInOut, 0, 0},
        {eng::Ease::ExpoInOut, 0.25f, 0.015625f},
        {eng::Ease::ExpoInOut, 0.5f, 0.5f},
        {eng::Ease::ExpoInOut, 0.75f, 0.984375f},
        {eng::Ease::ExpoInOut, 1, 1},
        {eng::Ease::ElasticInOut, 0, 0},
        {eng::Ease::ElasticInOut, 0.5f, 0.5f},
        {eng::Ease::ElasticInOut, 1, 1},
        // Past the middle the elastic overshoots: 1 + 2^-2 sin((0.2 - 0.1125) 2 pi / 0.45) / 2.
        {eng::Ease::ElasticInOut, 0.6f, 1 + 0.125f * std::sin(0.0875f * 6.2831853f / 0.45f)},
        {eng::Ease::ElasticInOut, 0.4f, -0.125f * std::sin(-0.3125f * 6.2831853f / 0.45f)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(eng::easeValue(c.ease, c.t), c.value, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(EaseTest, ElasticInOutIsSymmetricAboutTheMiddle) {
    // Each t below the middle is compared with its mirror above it, so 0.45 is checked against
    // 0.55. An error in just one half of the curve shows here even where the table has no sample.
    for (float t : {0.05f, 0.2f, 0.33f, 0.45f})
        EXPECT_NEAR(eng::easeValue(eng::Ease::ElasticInOut, t),
                    1 - eng::easeValue(eng::Ease::ElasticInOut, 1 - t), 1e-5f)
            << t;
}

// Steps an action directly, with frames of the given lengths (no director clamp).
void stepAll(eng::Action& a, const std::vector<float>& steps) {
    // The time step() hands back is ignored, so this suits actions that are not expected to
    // finish.
    for (float s : steps) a.step(s);
}

TEST_F(ActionTest, TimedActionsReachTheirExactEndStates) {
    auto* n = eng::create<eng::Sprite>("img/white.png");
    n->setPosition(100, 100);
    n->setScale(1);
    n->setOpacity(200);
    scene->addChild(n);
    n->runAction(eng::act::moveBy(0.5f, {30, -40}));
    n->runAction(eng::act::scaleTo(0.4f, 2, 3));
    n->runAction(eng::act::fadeTo(0.3f, 20));
    frames(0.25f);
    // After 0.25 of 0.4 seconds the x scale is 1 + 0.625 = 1.625. The tolerance of 0.05 equals
    // 0.02 s of this scaling, which leaves room for the way frames() cuts the time.
    EXPECT_NEAR(n->scaleX(), 1 + 0.25f / 0.4f, 0.05f) << "half way, roughly linear";
    // This brings the total to 0.75 s, past the longest of the three actions. The comparisons
    // below are exact on purpose: a finished action must set its target value, not the last
    // interpolated one.
    frames(0.5f);
    EXPECT_EQ(n->position(), (eng::Vec2{130, 60}));
    EXPECT_EQ(n->scaleX(), 2);
    EXPECT_EQ(n->scaleY(), 3);
    EXPECT_EQ(n->opacity(), 20);
    // Finished actions leave the node by themselves; nothing here stops them.
    EXPECT_EQ(n->runningActionCount(), 0);
    n->runAction(eng::act::fadeIn(0.1f));
    n->runAction(eng::act::moveTo(0.2f, {5, 6}));
    frames(0.3f);
    // fadeIn aims at full opacity, 255, not at the 200 the node had before it was faded to 20.
    EXPECT_EQ(n->opacity(), 255);
    EXPECT_EQ(n->position(), (eng::Vec2{5, 6}));
    n->runAction(eng::act::fadeOut(0.1f));
    frames(0.2f);
    EXPECT_EQ(n->opacity(), 0);
}

TEST_F(ActionTest, JumpsHopOverTheStraightLineAndLandOnIt) {
    auto* n = eng::create<eng::Node>();
    scene->addChild(n);
    auto jump = eng::act::jumpBy(1, {100, 0}, 50, 2);
    // Started and stepped by hand, so the times are exact instead of depending on the frame loop.
    // Two hops in one second take 0.5 s each, and a fraction f into a hop the height is 4 * 50 * f
    // * (1 - f), which at f = 0.5 gives the full 50.
    jump->start(n);
    jump->step(0.25f);  // top of the first hop
    EXPECT_NEAR(n->position().x, 25, 1e-3f);
    EXPECT_NEAR(n->position().y, 50, 1e-3f);
    jump->step(0.25f);  // between hops, on the ground
    EXPECT_NEAR(n->position().y, 0, 1e-3f);
    jump->step(0.125f);  // a quarter into the second hop: 4 * 50 * 0.25 * 0.75
    EXPECT_NEAR(n->position().y, 37.5f, 1e-3f);
    // 0.625 s have passed, so this step overshoots the end by 0.125 s. A result of zero or more
    // means the action finished in this step; the position must stop at the landing point and not
    // run on with the extra time.
    EXPECT_GE(jump->step(0.5f), 0);
    EXPECT_EQ(n->position(), (eng::Vec2{100, 0}));
}

TEST_F(ActionTest, MovesBesideEachOtherAddUp) {
    auto* n = eng::create<eng::Node>();
    scene->addChild(n);
    // Both actions change the position in the same frames, so each may add only its own movement
    // since its last step. If either wrote its start plus its offset, it would wipe out what the
    // other had done, and x or y would end short.
    n->runAction(eng::act::moveBy(0.5f, {100, 0}));
    n->runAction(eng::act::jumpBy(0.5f, {0, 10}, 30, 1));
    frames(0.6f);
    EXPECT_NEAR(n->position().x, 100, 1e-3f);
    EXPECT_NEAR(n->position().y, 10, 1e-3f);
}

// A sequence, a parallel and a repeat, stepped with even and with ragged frames: the end state is
// the same, because the time a step did not use goes on to the next.
struct StepCase {
    const char* name;
    std::vector<float> steps;
};

TEST_F(ActionTest, CompositesReachTheSameStateWhateverTheFrameSteps) {
    // Each list of steps adds up to 1 s, while the composite lasts 0.9 s, so 0.1 s must be left
    // over in each case.
    const StepCase cases[] = {
        {"even", std::vector<float>(60, 1.0f / 60)},
        {"ragged", {0.013f, 0.2f, 0.001f, 0.09f, 0.33f, 0.07f, 0.2f, 0.096f}},
        {"one long step", {1.0f}},
    };
    for (const auto& c : cases) {
        auto* n = eng::create<eng::Node>();
        scene->addChild(n);
        int calls = 0;
        auto a = eng::act::seq(eng::act::moveBy(0.3f, {30, 0}), eng::act::call([&] { ++calls; }),
                               eng::act::par(eng::act::moveBy(0.2f, {0, 20}), eng::act::scaleTo(0.4f, 3)),
                               eng::act::delay(0.1f), eng::act::moveBy(0.1f, {-10, 0}));
        // The parallel counts as its longest member, 0.4 s, and the call as nothing: 0.3 + 0.4 +
        // 0.1 + 0.1 = 0.9.
        EXPECT_NEAR(a->duration(), 0.9f, 1e-6f);
        a->start(n);
        // What the finishing frame did not use, plus the frames after it.
        float unused = 0;
        bool finished = false;
        // step() returns a negative number while the action runs and the unused time once it
        // finishes. In the ragged case the seventh step reaches 0.904 s and hands back 0.004; the
        // eighth, 0.096, is counted whole, which makes 0.1.
        for (float s : c.steps) {
            const float rest = a->step(s);
            if (finished)
                unused += s;
            else if (rest >= 0) {
                finished = true;
                unused = rest;
            }
        }
        EXPECT_TRUE(a->isDone()) << c.name;
        EXPECT_NEAR(unused, 0.1f, 1e-4f) << c.name;
        // The two horizontal moves give 30 - 10 = 20. Time lost or counted twice at a boundary
        // between members would show in the leftover above or in these positions.
        EXPECT_NEAR(n->position().x, 20, 1e-4f) << c.name;
        EXPECT_NEAR(n->position().y, 20, 1e-4f) << c.name;
        EXPECT_NEAR(n->scale(), 3, 1e-4f) << c.name;
        // One long step passes right over the call, which must still run, and run just once.
        EXPECT_EQ(calls, 1) << c.name;
    }
}

TEST_F(ActionTest, ZeroLengthStepsRunInTheFrameTheyAreReached) {
    auto* n = eng::create<eng::Node>();
    scene->addChild(n);
    std::vector<int> order;
    // The zero delay between the first two calls must not cost a frame. The 0.1 s delay does hold
    // back the third, so the order vector shows which steps shared a frame.
    n->runAction(eng::act::seq(eng::act::call([&] { order.push_back(1); }), eng::act::delay(0),
                               eng::act::call([&] { order.push_back(2); }), eng::act::delay(0.1f),
                               eng::act::call([&] { order.push_back(3); })));
    frames(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    frames(0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Logs its name when freed, so a step holding one shows when that step is destroyed.
struct FreeLog {
    FreeLog(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    // A copy would log the same name a second time when it was destroyed, so copying is ruled out.
    FreeLog(const FreeLog&) = delete;
    FreeLog& operator=(const FreeLog&) = delete;
    // The log must outlive each step that holds one of these, since the destructor writes to it.
    ~FreeLog() { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};

// The place of a step in present is also its number in the log, so dropping a null step leaves a
// gap in the numbers and does not renumber the rest.
struct SeqCase {
    const char* name;
    std::vector<bool> present;  // per place: a step, or a null one seq() must drop
};

// Builds seq() of the case's places (up to five, so both sequences in place and in a list are made):
// step i is a delay of (i + 1) tenths then a call logging "run i".
eng::ActionPtr seqOf(const SeqCase& c, std::vector<std::string>& log) {
    std::vector<eng::ActionPtr> s;
    for (size_t i = 0; i < c.present.size(); ++i) {
        if (!c.present[i]) {
            // The null pointer keeps its place in the list, so that seq() itself receives it and
            // has to drop it.
            s.emplace_back();
            continue;
        }
        // The callback holds the FreeLog through a shared pointer, so copies of the callback share
        // one object and one log line. The local pointer goes at the end of the round, after which
        // the callback alone keeps it alive.
        auto freed = std::make_shared<FreeLog>(&log, "free " + std::to_string(i));
        s.push_back(
            eng::act::seq(eng::act::delay(0.1f * static_cast<float>(i + 1)),
                          eng::act::call([&log, i, freed] { log.push_back("run " + std::to_string(i)); })));
    }
    // seq() takes its steps as separate arguments, so each count needs its own call. The default
    // branch reads s[4] and so relies on five places; a case of another size needs a branch of its
    // own.
    switch (s.size()) {
        case 2:
            return eng::act::seq(std::move(s[0]), std::move(s[1]));
        case 3:
            return eng::act::seq(std::move(s[0]), std::move(s[1]), std::move(s[2]));
        case 4:
            return eng::act::seq(std::move(s[0]), std::move(s[1]), std::move(s[2]), std::move(s[3]));
        default:
            return eng::act::seq(std::move(s[0]), std::move(s[1]), std::move(s[2]), std::move(s[3]),
                                 std::move(s[4]));
    }
}

TEST(SequenceTest, NullStepsAreDroppedAndTheRestRunAndAreFreedInOrder) {
    const SeqCase cases[] = {
        {"two", {true, true}},
        {"two, the first null", {false, true}},
        {"three, the middle null", {true, false, true}},
        {"four, all null", {false, false, false, false}},
        {"four", {true, true, true, true}},
        {"five, in a list", {true, false, true, true, true}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> log, ran, freed;
        float length = 0;
        // Works out what the sequence should do from the places that hold a step. For the
        // five-place case that is 0.1 + 0.3 + 0.4 + 0.5 = 1.3 s, with runs 0, 2, 3 and 4.
        for (size_t i = 0; i < c.present.size(); ++i) {
            if (!c.present[i]) continue;
            length += 0.1f * static_cast<float>(i + 1);
            ran.push_back("run " + std::to_string(i));
            freed.push_back("free " + std::to_string(i));
        }
        eng::ActionPtr a = seqOf(c, log);
        EXPECT_NEAR(a->duration(), length, 1e-6f) << c.name;
        // No node is needed, as the steps are only delays and calls.
        a->start(nullptr);
        // With all its steps dropped a sequence has nothing to wait for and is done as soon as it
        // starts; any other must still be running.
        EXPECT_EQ(a->isDone(), ran.empty()) << c.name;
        // One step covers the whole sequence and 0.25 s more. The empty sequence hands back the
        // same 0.25 s, since its length is 0.
        const float left = a->step(length + 0.25f);
        EXPECT_NEAR(left, 0.25f, 1e-5f) << c.name;
        EXPECT_TRUE(a->isDone()) << c.name;
        // An exact match also shows that no step was freed while the sequence was alive, because a
        // free line would stand among the runs.
        EXPECT_EQ(log, ran) << c.name;
        // Emptied so that the comparison after the reset sees only what destroying the sequence
        // logs.
        log.clear();
        a.reset();
        EXPECT_EQ(log, freed) << c.name;
    }
}

TEST_F(ActionTest, RepeatForeverReplaysWithCarryOverAndNeverEnds) {
    auto* n = eng::create<eng::Node>();
    scene->addChild(n);
    int rounds = 0;
    auto a = eng::act::repeatForever(
        eng::act::seq(eng::act::moveBy(0.25f, {1, 0}), eng::act::call([&] { ++rounds; })));
    // A negative duration stands for an action without an end.
    EXPECT_LT(a->duration(), 0);
    a->start(n);
    // The 0.6 s step alone runs from 0.1 to 0.7 s and so completes two rounds, at 0.25 and 0.5 s.
    // The time left after each round must go into the next one within the same step.
    stepAll(*a, {0.1f, 0.6f, 0.35f});  // 1.05 s: four rounds and a fifth of the next
    EXPECT_EQ(rounds, 4);
    // Each round moves on from where the last one ended: four full rounds give 4, and 0.05 of 0.25
    // s adds 0.2.
    EXPECT_NEAR(n->position().x, 4.2f, 1e-4f);
    EXPECT_FALSE(a->isDone());
    EXPECT_LT(a->step(0.01f), 0);
}

TEST_F(ActionTest, EasedActionsFollowTheirCurveAndEndExactly) {
    auto* n = eng::create<eng::Node>();
    scene->addChild(n);
    auto a = eng::act::ease(eng::Ease::QuartOut, eng::act::moveTo(1, {100, 0}));
    a->start(n);
    a->step(0.5f);
    // Half the time gives an eased progress of 0.9375, so 93.75 of the 100 units.
    EXPECT_NEAR(n->position().x, 93.75f, 1e-3f);
    a->step(0.5f);
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(n->position().x, 100);
    // The elastic ease swings past both ends on the way.
    auto e = eng::act::ease(eng::Ease::ElasticInOut, eng::act::scaleTo(1, 2));
    n->setScale(1);
    e->start(n);
    // Both extremes start at the initial scale, so lowest can drop below 1 only if the curve goes
    // below 0.
    float lowest = 1, highest = 1;
    for (int i = 0; i < 105; ++i) {  // a little past the end: float steps need not sum to exactly 1
        e->step(0.01f);
        lowest = std::min(lowest, n->scale());
        highest = std::max(highest, n->scale());
    }
    // At 0.4 s the curve is about -0.117, a scale near 0.88; at 0.6 s it is about 1.117, a scale
    // near 2.12. An ease whose result was clamped to 0..1 would fail both checks.
    EXPECT_LT(lowest, 1);
    EXPECT_GT(highest, 2);
    EXPECT_EQ(n->scale(), 2);
}

// Composites of one second under an ease: their members move at eased time. At t the eased time is
// easeValue(t) seconds: QuartOut reaches 0.68359 s by 0.25 s and 0.9375 s by 0.5 s.
struct EasedCompositeCase {
    const char* name;
    eng::Ease ease;
    bool parallel;
    float t;
    eng::Vec2 at;
    float scale;
};

// The second row of the table: at 0.25 s the eased time is 0.68359 s. The first move used 0.5 of
// it, and the remaining 0.18359 of the second move's 0.5 s gives y = 36.71875. In the parallel at
// the same t, 0.015625 s moves x by 1.5625 and scales by 0.015625 / 0.5 = 0.03125.
TEST_F(ActionTest, EasedCompositesStepTheirMembersAtEasedTime) {
    const EasedCompositeCase cases[] = {
        {"sequence, start", eng::Ease::QuartOut, false, 0, {0, 0}, 1},
        {"sequence, first member done", eng::Ease::QuartOut, false, 0.25f, {100, 36.71875f}, 1},
        {"sequence, middle", eng::Ease::QuartOut, false, 0.5f, {100, 87.5f}, 1},
        {"sequence, end", eng::Ease::QuartOut, false, 1, {100, 100}, 1},
        {"parallel, slow start", eng::Ease::ExpoInOut, true, 0.25f, {1.5625f, 0}, 1.03125f},
        {"parallel, middle", eng::Ease::ExpoInOut, true, 0.5f, {50, 0}, 2},
        {"parallel, end", eng::Ease::ExpoInOut, true, 1, {100, 0}, 2},
    };
    for (const auto& c : cases) {
        auto* n = eng::create<eng::Node>();
        scene->addChild(n);
        auto inner = c.parallel
                         ? eng::act::par(eng::act::moveBy(1, {100, 0}), eng::act::scaleTo(0.5f, 2))
                         : eng::act::seq(eng::act::moveBy(0.5f, {100, 0}), eng::act::moveBy(0.5f, {0, 100}));
        auto a = eng::act::ease(c.ease, std::move(inner));
        EXPECT_NEAR(a->duration(), 1, 1e-6f) << c.name;
        a->start(n);
        // In uneven steps: eased time does not depend on how it is cut.
        const float rest = a->step(c.t * 0.3f) >= 0 ? 0 : a->step(c.t * 0.7f);
        EXPECT_NEAR(n->position().x, c.at.x, 1e-3f) << c.name;
        EXPECT_NEAR(n->position().y, c.at.y, 1e-3f) << c.name;
        EXPECT_NEAR(n->scale(), c.scale, 1e-4f) << c.name;
        // Being done depends on real time: at t = 0.5 the eased time is already 0.9375 s, yet the
        // action must still be running.
        EXPECT_EQ(a->isDone(), c.t >= 1) << c.name;
        if (c.t >= 1) {
            EXPECT_NEAR(rest, 0, 1e-6f) << c.name;
        }
    }
}

TEST_F(ActionTest, AnElasticCompositeNeverRunsBackwardsAndEndsExactly) {
    auto* n = eng::create<eng::Node>();
    scene->addChild(n);
    int calls = 0;
    auto a = eng::act::ease(eng::Ease::ElasticInOut,
                            eng::act::seq(eng::act::moveBy(0.6f, {60, 0}), eng::act::call([&] { ++calls; }),
                                          eng::act::moveBy(0.4f, {40, 0})));
    a->start(n);
    // left starts negative because that is what step() returns while running; the loop ends in the
    // frame that finishes. The limit of 120 frames only keeps an action that does not finish from
    // hanging the test.
    float last = 0, left = -1;
    for (int i = 0; i < 120 && left < 0; ++i) {
        left = a->step(0.01f);
        // The curve itself dips below 0 and swings back, but a sequence cannot undo members it has
        // passed or calls it has made. The position must therefore hold still while the curve
        // falls, and it may not drop below 0 at the start either.
        EXPECT_GE(n->position().x, last) << "step " << i;
        last = n->position().x;
    }
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(n->position().x, 100, 1e-4f);
    EXPECT_LT(left, 0.011f) << "the time past the end is handed back";
}

TEST_F(ActionTest, AnimationShowsEachFrameForItsTime) {
    auto* s = eng::create<eng::Sprite>("img/white.png");
    scene->addChild(s);
    auto a = eng::act::animate({"img/big.png", "img/small.png", "img/halves.png"}, 0.1f);
    EXPECT_NEAR(a->duration(), 0.3f, 1e-6f);
    // Stepped to 0.05, 0.15 and 0.35 s, so the first two checks fall in the middle of an image's
    // 0.1 s. The last is past the end, where the final image stays.
    a->start(s);
    a->step(0.05f);
    EXPECT_EQ(s->image(), "img/big.png");
    a->step(0.1f);
    EXPECT_EQ(s->image(), "img/small.png");
    // The sprite takes on the size of the image it now shows.
    EXPECT_EQ(s->contentSize(), (eng::Size{10, 20}));
    a->step(0.2f);
    EXPECT_EQ(s->image(), "img/halves.png");
    EXPECT_TRUE(a->isDone());
}

TEST_F(ActionTest, TagsStopJustTheirActions) {
    auto* n = eng::create<eng::Node>();
    scene->addChild(n);
    // The move and the fade share tag 5, so one stop call must remove both and leave the scaling,
    // tag 6, alone.
    n->runAction(eng::act::moveBy(1, {100, 0}), 5);
    n->runAction(eng::act::scaleTo(1, 2), 6);
    n->runAction(eng::act::fadeOut(1), 5);
    EXPECT_EQ(n->runningActionCount(), 3);
    frames(0.5f);
    n->stopActionsByTag(5);
    EXPECT_EQ(n->runningActionCount(), 1);
    // Taken after the stop: the stopped actions must leave their half-way values as they are,
    // neither jumping to the end nor returning to the start.
    const eng::Vec2 at = n->position();
    const int opacity = n->opacity();
    frames(0.6f);
    EXPECT_EQ(n->position(), at);
    EXPECT_EQ(n->opacity(), opacity);
    // The scaling has had 0.5 + 0.6 s, more than its one second, so it reached its end
    // undisturbed.
    EXPECT_EQ(n->scale(), 2);
    // Given no tag, to show that stopAllActions() also covers actions started without one.
    n->runAction(eng::act::moveBy(1, {1, 0}));
    n->stopAllActions();
    EXPECT_EQ(n->runningActionCount(), 0);
}

TEST_F(ActionTest, ActionsWaitWhileTheirNodeIsOutOfTheTreeAndAreDroppedWithIt) {
    int freed = 0;
    struct Counted : eng::Node {
        int* freed;
        ~Counted() override { ++*freed; }
    };
    auto* n = eng::create<Counted>();
    n->freed = &freed;
    // This reference keeps the node alive while it has no parent; without it removeFromParent()
    // could free the node that the test goes on using.
    eng::RefPtr<eng::Node> keep(n);
    int calls = 0;
    n->runAction(eng::act::seq(eng::act::delay(0.2f), eng::act::call([&] { ++calls; })));
    frames(0.5f);
    EXPECT_EQ(calls, 0) << "not in the running scene";
    scene->addChild(n);
    frames(0.1f);
    n->removeFromParent();
    frames(0.5f);
    EXPECT_EQ(calls, 0) << "stopped while out of the tree";
    scene->addChild(n);
    // Only time in the tree counts: 0.1 s before the removal and 0.15 s now pass the 0.2 s delay.
    // Had the time outside counted, the call would have come at the check above.
    frames(0.15f);
    EXPECT_EQ(calls, 1) << "carries on where it stopped";
    // The node leaves the tree before another frame runs, so this action gets no step, and calls
    // must stay at 1.
    n->runAction(eng::act::repeatForever(eng::act::call([&] { ++calls; })));
    n->removeFromParent();
    // Drops the last reference, so the node is destroyed and its waiting action goes with it.
    keep.reset();
    frames(0.2f);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
