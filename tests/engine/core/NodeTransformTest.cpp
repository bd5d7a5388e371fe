// Where nodes end up: anchors against the content size, scale, clockwise rotation, nesting, and the
// way back from world to node space.
#include <cmath>

#include "EngineFixture.h"

namespace {

using NodeTransformTest = EngineFixture;

// The tolerance absorbs float rounding, since the sine and cosine of a quarter turn do not come
// out as exact zeros and ones.
void expectNear(eng::Vec2 got, eng::Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

struct TransformCase {
    const char* name;
    eng::Vec2 anchor;
    float sx, sy, rotation;
    eng::Vec2 local;  // a point of the 100 x 50 content
    eng::Vec2 world;  // where it lands with the node at (200, 300)
};

// The anchor point is subtracted first, then come scale, turn and position. For "scaled about the
// anchor", (100, 50) less (50, 25) is (50, 25), scaled by 2 and 3 it is (100, 75), and at (200,
// 300) it lands on (300, 375).
TEST_F(NodeTransformTest, LocalPointsLandWhereAnchorScaleAndRotationPutThem) {
    // "scaled then turned" pins the order of the two steps: (10, 0) doubles to (20, 0) and turns
    // to (0, -20), hence y = 280. Turning first would leave the x scale without effect and give
    // 290.
    const TransformCase cases[] = {
        {"anchor at the corner", {0, 0}, 1, 1, 0, {10, 20}, {210, 320}},
        {"centred", {0.5f, 0.5f}, 1, 1, 0, {50, 25}, {200, 300}},
        {"centred, its corner", {0.5f, 0.5f}, 1, 1, 0, {0, 0}, {150, 275}},
        {"top right anchor", {1, 1}, 1, 1, 0, {100, 50}, {200, 300}},
        {"scaled about the anchor", {0.5f, 0.5f}, 2, 3, 0, {100, 50}, {300, 375}},
        {"mirrored", {0, 0}, -1, 1, 0, {10, 0}, {190, 300}},
        // Clockwise: the local x axis turns to point down the screen.
        {"quarter turn clockwise", {0, 0}, 1, 1, 90, {10, 0}, {200, 290}},
        {"quarter turn, local up becomes right", {0, 0}, 1, 1, 90, {0, 10}, {210, 300}},
        {"half turn about the centre", {0.5f, 0.5f}, 1, 1, 180, {100, 50}, {150, 275}},
        {"scaled then turned", {0, 0}, 2, 1, 90, {10, 0}, {200, 280}},
    };
    for (const auto& c : cases) {
        auto* n = eng::create<eng::Node>();
        n->setContentSize({100, 50});
        n->setAnchor(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        n->setPosition(200, 300);
        scene->addChild(n);
        expectNear(n->toWorld(c.local), c.world, c.name);
        // The same pair of points is checked backwards, so the inverse has to undo mirroring and
        // uneven scales too.
        expectNear(n->toLocal(c.world), c.local, c.name);
    }
}

TEST_F(NodeTransformTest, NestedNodesComposeParentFirst) {
    auto* parent = eng::create<eng::Node>();
    parent->setContentSize({40, 40});
    parent->setAnchor({0.5f, 0.5f});
    parent->setPosition(500, 500);
    parent->setScale(2);
    parent->setRotation(90);
    auto* child = eng::create<eng::Node>();
    child->setPosition(30, 20);  // in the parent's content space, 10 right and 0 up of its centre
    parent->addChild(child);
    scene->addChild(parent);
    // (10, 0) from the centre, doubled, then turned clockwise: straight down by 20.
    expectNear(child->toWorld({0, 0}), {500, 480}, "child origin");
    expectNear(child->toLocal({500, 480}), {0, 0}, "back again");
    // The 40 by 40 square doubles to 80 by 80 around (500, 500), so it starts at 460 on both axes;
    // a quarter turn maps a square onto itself.
    const eng::Rect r = parent->boundsInWorld();
    EXPECT_NEAR(r.origin.x, 460, 1e-3f);
    EXPECT_NEAR(r.origin.y, 460, 1e-3f);
    EXPECT_NEAR(r.size.width, 80, 1e-3f);
    EXPECT_NEAR(r.size.height, 80, 1e-3f);
}

TEST_F(NodeTransformTest, BoundsOfATurnedNodeAreItsBoundingBox) {
    auto* n = eng::create<eng::Node>();
    n->setContentSize({100, 50});
    n->setAnchor({0.5f, 0.5f});
    n->setPosition(0, 0);
    n->setRotation(90);
    // The quarter turn swaps width and height, and the centred anchor puts the origin at minus
    // half of each. The node has no parent, which the call must accept.
    const eng::Rect r = n->boundsInParent();
    EXPECT_NEAR(r.size.width, 50, 1e-3f);
    EXPECT_NEAR(r.size.height, 100, 1e-3f);
    EXPECT_NEAR(r.origin.x, -25, 1e-3f);
    EXPECT_NEAR(r.origin.y, -50, 1e-3f);
    // Turning the node after its bounds were read must show in the next read. At 45 degrees both
    // sides add to the width: (100 + 50) / sqrt(2), about 106.07.
    n->setRotation(45);
    const float diag = 150 / std::sqrt(2.0f);
    EXPECT_NEAR(n->boundsInParent().size.width, diag, 1e-2f);
}

TEST_F(NodeTransformTest, SpriteSizeIsItsImageAndFollowsImageSwaps) {
    auto* s = eng::create<eng::Sprite>("img/big.png");
    EXPECT_EQ(s->contentSize(), (eng::Size{100, 50}));
    EXPECT_EQ(s->anchor(), (eng::Vec2{0.5f, 0.5f}));
    s->setImage("img/small.png");
    EXPECT_EQ(s->contentSize(), (eng::Size{10, 20}));
    EXPECT_EQ(s->image(), "img/small.png");
    // A missing image is not fatal: the size falls to zero instead of keeping the 10 by 20 of the
    // image before.
    s->setImage("img/none.png");
    EXPECT_EQ(s->contentSize(), (eng::Size{0, 0}));
    scene->addChild(s);
    frames(kFrame);
    EXPECT_TRUE(drawn().items().empty()) << "a sprite without its image draws nothing";
}

TEST_F(NodeTransformTest, TagsFindTheFirstDirectChild) {
    auto* a = eng::create<eng::Node>();
    auto* b = eng::create<eng::Node>();
    auto* deep = eng::create<eng::Node>();
    // The third argument is the tag. Two siblings share tag 7, so the lookup has to choose by
    // sorted order and not by insertion.
    scene->addChild(a, 0, 7);
    scene->addChild(b, -1, 7);
    a->addChild(deep, 0, 9);
    EXPECT_EQ(scene->childByTag(7), b) << "b sorts first by its lower order";
    // Tag 9 sits on a grandchild, and the search does not go below direct children.
    EXPECT_EQ(scene->childByTag(9), nullptr);
    EXPECT_EQ(a->childByTag(9), deep);
    b->setTag(3);
    EXPECT_EQ(scene->childByTag(7), a);
}

TEST_F(NodeTransformTest, EnterAndExitFollowTheRunningTree) {
    // The hooks write through a raw pointer that is filled in after creation, so it must be set
    // before the node enters a running scene.
    struct Hooked : eng::Node {
        std::vector<std::string>* log;
        std::string name;
        void onEnter() override { log->push_back("enter " + name); }
        void onExit() override { log->push_back("exit " + name); }
    };
    std::vector<std::string> log;
    auto make = [&](const char* name) {
        auto* h = eng::create<Hooked>();
        h->log = &log;
        h->name = name;
        return h;
    };
    auto* outer = make("outer");
    // Joining a parent that is not running calls no hook; both nodes enter later, parent first,
    // when outer joins the scene.
    outer->addChild(make("inner"));
    EXPECT_TRUE(log.empty()) << "not in the running scene yet";
    scene->addChild(outer);
    EXPECT_EQ(log, (std::vector<std::string>{"enter outer", "enter inner"}));
    EXPECT_TRUE(outer->children()[0]->isRunning());
    log.clear();
    // Outer is still read after its removal, which works because no frame runs in between to free
    // it. The child stays attached and stops running along with it.
    outer->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"exit outer", "exit inner"}));
    EXPECT_FALSE(outer->children()[0]->isRunning());
}

}  // namespace
