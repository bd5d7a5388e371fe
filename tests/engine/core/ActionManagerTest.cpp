// The action manager's bookkeeping over real frames: actions of many nodes step in the order they were
// started, whatever is started, stopped or finished in between; what a step starts waits for the next
// frame; stops from inside a callback, of the running action or of others, take effect at once; and a
// stop between frames destroys the action (and what it holds) at once. Each node's actions are
// listed in a slot the node names by index: a freed node's slot goes to later nodes, and a reset
// leaves no node naming a slot.
#include "EngineFixture.h"

namespace {

using ActionManagerTest = EngineFixture;

// A call that logs its name each frame it runs, forever.
eng::ActionPtr logEveryFrame(std::vector<std::string>& log, std::string name) {
    return eng::act::repeatForever(eng::act::call([&log, name] { log.push_back(name); }));
}

std::vector<eng::Node*> addNodes(eng::Scene* scene, int count) {
    std::vector<eng::Node*> nodes;
    for (int i = 0; i < count; ++i) {
        nodes.push_back(eng::create<eng::Node>());
        scene->addChild(nodes.back());
    }
    return nodes;
}

TEST_F(ActionManagerTest, ActionsStepInStartOrderAcrossNodesThroughStopsAndRestarts) {
    std::vector<std::string> log;
    auto nodes = addNodes(scene, 3);
    nodes[2]->runAction(logEveryFrame(log, "c1"));
    nodes[0]->runAction(logEveryFrame(log, "a1"));
    nodes[1]->runAction(logEveryFrame(log, "b1"), 7);
    nodes[0]->runAction(logEveryFrame(log, "a2"), 7);
    nodes[1]->runAction(logEveryFrame(log, "b2"));
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"c1", "a1", "b1", "a2", "b2"}));

    // Stopped between frames: the rest keep their order; a restart goes last.
    log.clear();
    nodes[1]->stopActionsByTag(7);
    nodes[0]->stopAllActions();
    nodes[0]->runAction(logEveryFrame(log, "a3"));
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"c1", "b2", "a3"}));
    EXPECT_EQ(nodes[0]->runningActionCount(), 1);
    EXPECT_EQ(nodes[1]->runningActionCount(), 1);

    // A finished action leaves its node's count in the frame it ends; the others step on in order.
    log.clear();
    nodes[2]->runAction(eng::act::call([&log] { log.push_back("once"); }));
    EXPECT_EQ(nodes[2]->runningActionCount(), 2);
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"c1", "b2", "a3", "once"}));
    EXPECT_EQ(nodes[2]->runningActionCount(), 1);
    log.clear();
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"c1", "b2", "a3"}));
}

TEST_F(ActionManagerTest, WhatAStepStartsWaitsForTheNextFrame) {
    std::vector<std::string> log;
    auto nodes = addNodes(scene, 2);
    nodes[0]->runAction(eng::act::call([&] {
        log.push_back("starter");
        nodes[1]->runAction(eng::act::call([&] { log.push_back("other node"); }));
        nodes[0]->runAction(eng::act::call([&] { log.push_back("own node"); }));
    }));
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"starter"}));
    EXPECT_EQ(nodes[0]->runningActionCount(), 1) << "the starter finished, its follower waits";
    EXPECT_EQ(nodes[1]->runningActionCount(), 1);
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"starter", "other node", "own node"}));
    EXPECT_EQ(nodes[0]->runningActionCount() + nodes[1]->runningActionCount(), 0);
}

struct StopCase {
    const char* name;
    // What the callback of node 0's first action does to the nodes.
    std::function<void(std::vector<eng::Node*>&)> stop;
    std::vector<std::string> firstFrame, secondFrame;
};

TEST_F(ActionManagerTest, StopsFromInsideACallbackTakeEffectAtOnce) {
    const StopCase cases[] = {
        {"its own actions", [](auto& n) { n[0]->stopAllActions(); }, {"a-stop", "b1", "b2"}, {"b1", "b2"}},
        {"a later node's", [](auto& n) { n[1]->stopAllActions(); }, {"a-stop", "a-after"}, {"a-after"}},
        {"a later action by tag",
         [](auto& n) { n[1]->stopActionsByTag(2); },
         {"a-stop", "b1", "a-after"},
         {"b1", "a-after"}},
        {"its own and leaves the tree",
         [](auto& n) {
             n[0]->stopAllActions();
             n[0]->removeFromParent();
         },
         {"a-stop", "b1", "b2"},
         {"b1", "b2"}},
    };
    for (const auto& c : cases) {
        eng::Director::get().reset();
        scene = eng::create<eng::Scene>();
        eng::Director::get().runWithScene(scene);
        std::vector<std::string> log;
        auto nodes = addNodes(scene, 2);
        // The stopping action goes on after its callback, in the same step: it must survive its stop.
        nodes[0]->runAction(eng::act::repeatForever(eng::act::seq(eng::act::call([&] {
                                                                      log.push_back("a-stop");
                                                                      c.stop(nodes);
                                                                  }),
                                                                  eng::act::delay(10))));
        nodes[1]->runAction(logEveryFrame(log, "b1"));
        nodes[1]->runAction(logEveryFrame(log, "b2"), 2);
        nodes[0]->runAction(logEveryFrame(log, "a-after"));
        frames(kFrame);
        EXPECT_EQ(log, c.firstFrame) << c.name;
        log.clear();
        frames(kFrame);
        EXPECT_EQ(log, c.secondFrame) << c.name;
    }
}

TEST_F(ActionManagerTest, AStopBetweenFramesDropsWhatTheActionHeldAtOnce) {
    int freed = 0;
    struct Counted : eng::Node {
        int* freed = nullptr;
        ~Counted() override { ++*freed; }
    };
    auto* held = eng::create<Counted>();
    held->freed = &freed;
    auto* n = eng::create<eng::Node>();
    scene->addChild(n);
    eng::RefPtr<eng::Node> ref(held);
    n->runAction(eng::act::seq(eng::act::delay(5), eng::act::call([ref] { ref->setOpacity(1); })));
    ref.reset();
    frames(kFrame);
    EXPECT_EQ(freed, 0) << "the pending call still holds it";
    n->stopAllActions();
    frames(kFrame);
    EXPECT_EQ(freed, 1);
}

TEST_F(ActionManagerTest, ManyNodesStoppedAndRestartedWhilePausedKeepTheirCounts) {
    auto nodes = addNodes(scene, 100);
    eng::Director::get().pause();
    for (int round = 0; round < 5; ++round)
        for (eng::Node* n : nodes) {
            n->stopAllActions();
            n->runAction(eng::act::moveBy(1, {1, 0}));
            n->runAction(eng::act::fadeOut(1), 3);
        }
    for (eng::Node* n : nodes) EXPECT_EQ(n->runningActionCount(), 2);
    eng::Director::get().resume();
    frames(1.1f);
    for (eng::Node* n : nodes) {
        EXPECT_NEAR(n->position().x, 1, 1e-4f);
        EXPECT_EQ(n->opacity(), 0);
        EXPECT_EQ(n->runningActionCount(), 0);
    }
}

TEST_F(ActionManagerTest, AFreedNodesSlotServesTheNextNodeAndAResetLeavesNoneNamed) {
    std::vector<std::string> log;
    // Freed with actions still running: nothing of its list may reach the node that gets its slot.
    auto* gone = eng::create<eng::Node>();
    scene->addChild(gone);
    gone->runAction(logEveryFrame(log, "gone1"));
    gone->runAction(logEveryFrame(log, "gone2"));
    frames(kFrame);
    gone->removeFromParent();
    frames(kFrame);  // drained after this frame
    auto nodes = addNodes(scene, 2);
    nodes[0]->runAction(logEveryFrame(log, "next"));
    nodes[1]->runAction(logEveryFrame(log, "other"), 4);
    EXPECT_EQ(nodes[0]->runningActionCount(), 1);
    EXPECT_EQ(nodes[1]->runningActionCount(), 1);
    log.clear();
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"next", "other"}));
    nodes[1]->stopActionsByTag(4);
    EXPECT_EQ(nodes[0]->runningActionCount(), 1);
    EXPECT_EQ(nodes[1]->runningActionCount(), 0);

    // A node that outlives a reset had its actions dropped; it starts afresh in a slot of its own.
    eng::RefPtr<eng::Node> kept(nodes[0]);
    eng::RefPtr<eng::Node> keptToo(nodes[1]);
    eng::Director::get().reset();
    scene = eng::create<eng::Scene>();
    eng::Director::get().runWithScene(scene);
    EXPECT_EQ(kept->runningActionCount(), 0);
    kept->removeFromParent();
    scene->addChild(kept.get());
    auto* fresh = eng::create<eng::Node>();
    scene->addChild(fresh);
    fresh->runAction(logEveryFrame(log, "fresh"));
    kept->runAction(logEveryFrame(log, "kept"));
    keptToo->runAction(logEveryFrame(log, "kept too"));
    EXPECT_EQ(kept->runningActionCount(), 1);
    EXPECT_EQ(fresh->runningActionCount(), 1);
    log.clear();
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"fresh", "kept"})) << "the node out of the scene waits";
    kept->stopAllActions();
    EXPECT_EQ(fresh->runningActionCount(), 1);
    EXPECT_EQ(keptToo->runningActionCount(), 1);
    kept->removeFromParent();
}

TEST_F(ActionManagerTest, StartsThatGrowTheListMidStepAndStartsFromASweptActionKeepTheOrder) {
    std::vector<std::string> log;
    auto nodes = addNodes(scene, 40);
    // One action's step starts far more actions than the list had room for, on every node, and
    // stops two of the nodes' others: the step goes on over the moved list.
    nodes[0]->runAction(logEveryFrame(log, "early"));
    nodes[1]->runAction(eng::act::call([&] {
        log.push_back("burst");
        for (int round = 0; round < 8; ++round)
            for (eng::Node* n : nodes) n->runAction(eng::act::delay(10), round);
        nodes[0]->stopAllActions();
        nodes[2]->stopActionsByTag(3);
    }));
    nodes[2]->runAction(logEveryFrame(log, "late"));
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "burst", "late"}));
    EXPECT_EQ(nodes[0]->runningActionCount(), 0);
    EXPECT_EQ(nodes[1]->runningActionCount(), 8);
    EXPECT_EQ(nodes[2]->runningActionCount(), 8) << "seven delays and its logger";
    EXPECT_EQ(nodes[39]->runningActionCount(), 8);

    // A finished action whose destruction (in the sweep) starts another: it waits for the next
    // frame, after the actions started before it, and every count stays right.
    struct StartsWhenFreed {
        StartsWhenFreed(eng::Node* n, std::vector<std::string>* l) : node(n), log(l) {}
        StartsWhenFreed(const StartsWhenFreed&) = delete;
        StartsWhenFreed& operator=(const StartsWhenFreed&) = delete;
        ~StartsWhenFreed() { node->runAction(logEveryFrame(*log, "from a sweep")); }
        eng::Node* node;
        std::vector<std::string>* log;
    };
    auto starter = std::make_shared<StartsWhenFreed>(nodes[3], &log);
    nodes[4]->runAction(eng::act::call([starter] {}));
    starter.reset();
    nodes[5]->stopActionsByTag(0);
    nodes[5]->runAction(logEveryFrame(log, "restarted"));
    log.clear();
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "restarted"}));
    EXPECT_EQ(nodes[3]->runningActionCount(), 9);
    EXPECT_EQ(nodes[4]->runningActionCount(), 8);
    EXPECT_EQ(nodes[5]->runningActionCount(), 8);
    log.clear();
    frames(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "restarted", "from a sweep"}));
    for (eng::Node* n : nodes) n->stopActionsByTag(5);
    EXPECT_EQ(nodes[3]->runningActionCount(), 8);
    EXPECT_EQ(nodes[39]->runningActionCount(), 7);
}

}  // namespace
