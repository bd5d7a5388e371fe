// What the frame draws, in which order, and how: global orders across branches, local orders among
// siblings (stable for equal values, negative ones under the parent's own content), hidden branches,
// tint, and opacity with and without cascading.
#include "EngineFixture.h"

namespace {

using DrawOrderTest = EngineFixture;

// The sprite joins its parent at once, so the order of calls is the order of insertion, which
// settles ties between equal local orders. Tests rely on this when they list what they expect.
eng::Sprite* sprite(eng::Node* parent, int localOrder = 0, float globalOrder = 0) {
    auto* s = eng::create<eng::Sprite>("img/white.png");
    s->setGlobalOrder(globalOrder);
    parent->addChild(s, localOrder);
    return s;
}

TEST_F(DrawOrderTest, LocalOrdersSortSiblingsAndNegativeOnesGoUnderTheParent) {
    auto* parent = sprite(scene);
    auto* late = sprite(parent, 0);
    auto* below = sprite(parent, -1);
    auto* top = sprite(parent, 5);
    auto* later = sprite(parent, 0);  // equal order: added after, drawn after
    frames(kFrame);
    EXPECT_EQ(drawOrder(), (std::vector<const void*>{below, parent, late, later, top}));
    late->setLocalOrder(0);  // reordering to the same value moves it above its equals
    frames(kFrame);
    EXPECT_EQ(drawOrder(), (std::vector<const void*>{below, parent, later, late, top}));
}

TEST_F(DrawOrderTest, GlobalOrderWinsOverTheTreeAndKeepsTreeOrderWithinItself) {
    auto* branchA = eng::create<eng::Node>();
    auto* branchB = eng::create<eng::Node>();
    scene->addChild(branchA);
    scene->addChild(branchB);
    auto* aHigh = sprite(branchA, 0, 2);
    auto* aPlain = sprite(branchA, 0, 0);
    auto* aHigh2 = sprite(branchA, 1, 2);
    auto* bPlain = sprite(branchB, 0, 0);
    auto* bLow = sprite(branchB, 0, -1);
    auto* bHigh = sprite(branchB, -5, 2);
    frames(kFrame);
    // Ascending global order groups the list: -1 gives bLow, 0 gives aPlain and bPlain, 2 gives
    // aHigh, aHigh2 and bHigh. The local order -5 moves bHigh ahead of its siblings in branchB,
    // but not ahead of anything in branchA.
    EXPECT_EQ(drawOrder(), (std::vector<const void*>{bLow, aPlain, bPlain, aHigh, aHigh2, bHigh}));
    for (const auto& item : drawn().items())
        EXPECT_EQ(item.globalOrder, static_cast<const eng::Node*>(item.node)->globalOrder());
}

TEST_F(DrawOrderTest, HiddenBranchesAreSkippedAndShowAgain) {
    auto* branch = eng::create<eng::Node>();
    scene->addChild(branch);
    auto* inside = sprite(branch);
    auto* outside = sprite(scene);
    branch->setVisible(false);
    frames(kFrame);
    EXPECT_EQ(drawOrder(), (std::vector<const void*>{outside}));
    // Hiding the branch leaves the child's own flag alone: visibleInTree() takes the ancestors
    // into account, visible() does not. That is why showing the branch again needs no call on the
    // child.
    EXPECT_FALSE(inside->visibleInTree());
    EXPECT_TRUE(inside->visible());
    branch->setVisible(true);
    frames(kFrame);
    EXPECT_EQ(drawOrder(), (std::vector<const void*>{inside, outside}));
}

TEST_F(DrawOrderTest, ItemsCarryTheImageSizeTransformAndTint) {
    auto* s = eng::create<eng::Sprite>("img/big.png");
    s->setPosition(300, 400);
    s->setScale(2);
    s->setTint({10, 20, 30});
    scene->addChild(s);
    frames(kFrame);
    // Fatal on purpose, since the next line indexes the first item.
    ASSERT_EQ(drawn().items().size(), 1u);
    const eng::DrawItem& item = drawn().items()[0];
    EXPECT_EQ(item.kind, eng::DrawItem::Kind::Image);
    EXPECT_EQ(eng::AssetIds::path(item.image), "img/big.png");
    // The sizes stay those of the unscaled image. The scale of 2 is carried by the world transform
    // alone, so applying it to the sizes as well would double it twice.
    EXPECT_EQ(item.size, (eng::Size{100, 50}));
    EXPECT_EQ(item.source.size, (eng::Size{100, 50}));
    EXPECT_EQ(item.color, (eng::Color3{10, 20, 30}));
    // The quad's far corner: centred at (300, 400), doubled.
    const eng::Vec2 far = item.world.apply({100, 50});
    // From the centre the corner lies at (50, 25), doubled (100, 50), which added to (300, 400)
    // gives (400, 450).
    EXPECT_NEAR(far.x, 400, 1e-3f);
    EXPECT_NEAR(far.y, 450, 1e-3f);
}

// Own opacities are fixed at 128 for the grandparent, 128 for the parent and 200 for the child; a
// case varies who passes its opacity down. A cascading step multiplies and divides by 255: 128 *
// 128 / 255 gives 64, 200 * 128 / 255 gives 100, and 200 * 64 / 255 gives 50.
struct OpacityCase {
    const char* name;
    bool parentCascades;
    bool grandCascades;
    int parent, child;  // expected displayed opacities
};

TEST_F(DrawOrderTest, OpacityReachesChildrenOnlyThroughCascadingParents) {
    const OpacityCase cases[] = {
        {"no cascade", false, false, 128, 200},
        {"parent cascades", true, false, 128, 100},
        {"grandparent cascades", false, true, 64, 200},
        {"both cascade", true, true, 64, 50},
    };
    for (const auto& c : cases) {
        // Starts the case from an empty scene, since sprites left from the case before would break
        // the count of two items. The fixture's scene is no longer the running one after this, so
        // the nodes go under root.
        eng::Director::get().reset();
        auto* root = eng::create<eng::Scene>();
        eng::Director::get().runWithScene(root);
        auto* grand = eng::create<eng::Node>();
        grand->setOpacity(128);
        grand->setCascadeOpacity(c.grandCascades);
        auto* parent = sprite(grand);
        parent->setOpacity(128);
        parent->setCascadeOpacity(c.parentCascades);
        auto* child = sprite(parent);
        child->setOpacity(200);
        root->addChild(grand);
        frames(kFrame);
        EXPECT_EQ(parent->displayedOpacity(), c.parent) << c.name;
        EXPECT_EQ(child->displayedOpacity(), c.child) << c.name;
        // The grandparent is a plain node and adds no item, which leaves the parent at index 0 and
        // the child at index 1.
        ASSERT_EQ(drawn().items().size(), 2u) << c.name;
        EXPECT_EQ(drawn().items()[0].opacity, c.parent) << c.name;
        EXPECT_EQ(drawn().items()[1].opacity, c.child) << c.name;
    }
}

TEST_F(DrawOrderTest, OpacityIsClampedAndTintIsNotInherited) {
    auto* parent = sprite(scene);
    parent->setTint({0, 0, 0});
    parent->setCascadeOpacity(true);
    auto* child = sprite(parent);
    parent->setOpacity(400);
    EXPECT_EQ(parent->opacity(), 255);
    child->setOpacity(-3);
    EXPECT_EQ(child->opacity(), 0);
    frames(kFrame);
    // The child has opacity 0 and still yields an item, so full transparency does not drop a node
    // from the list. Its colour stays white under a black parent, although that parent cascades
    // its opacity.
    ASSERT_EQ(drawn().items().size(), 2u);
    EXPECT_EQ(drawn().items()[1].color, eng::kWhite);
}

TEST_F(DrawOrderTest, LabelsDrawTheirTextInTheirMeasuredBox) {
    // hasFont is set when the fixture managed to copy the font into its own asset folder; without
    // it there is no text to measure.
    if (!hasFont) GTEST_SKIP() << "no font in " << TALVEX_ASSET_DIR;
    auto* l = eng::create<eng::Label>("Wave 12", "fonts/roboto.ttf", 60);
    l->setTint({68, 68, 68});
    l->setAlign(eng::TextAlign::Right);
    scene->addChild(l);
    frames(kFrame);
    ASSERT_EQ(drawn().items().size(), 1u);
    const eng::DrawItem& item = drawn().items()[0];
    EXPECT_EQ(item.kind, eng::DrawItem::Kind::Text);
    EXPECT_EQ(drawn().text(item), "Wave 12");
    EXPECT_EQ(eng::AssetIds::path(item.image), "fonts/roboto.ttf");
    EXPECT_EQ(item.fontSize, 60);
    EXPECT_EQ(item.align, 2);
    // Compared with the label's own size instead of fixed numbers, because the measured box
    // depends on the font.
    EXPECT_EQ(item.size, l->contentSize());
    EXPECT_EQ(item.color, (eng::Color3{68, 68, 68}));
}

}  // namespace
