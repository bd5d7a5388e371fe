// Touch and key dispatch: listeners asked top-most first (draw order, global orders first), claiming
// and swallowing, follow-up events only to claimers, listeners that go away mid-dispatch, and the
// image buttons inside button menus.
#include "EngineFixture.h"

namespace {

// Feeds made-up touches, keys and focus changes into the running scene's input dispatcher and
// checks who hears them, and in what order. Listeners and button callbacks write into one shared
// log, so a test compares a whole exchange as a single list, clearing it between phases. Plain
// listener nodes have no size and hear touches at any point, so only draw order, claims and
// swallowing decide there; the button tests build on the same helpers and add hit areas. Events
// take effect at once, and a frame is run only where nodes must be freed or the draw list rebuilt.
class InputTest : public EngineFixture {
protected:
    // A listener on `node` that logs its events under `name` and claims when `claims` says so.
    std::shared_ptr<eng::TouchListener> listen(eng::Node* node, const std::string& name, bool claims,
                                               bool swallow) {
        auto l = std::make_shared<eng::TouchListener>();
        l->swallow = swallow;
        // The return value is the claim. The name and the claim are captured by copy, because the
        // parameters are gone by the time a touch arrives.
        l->began = [this, name, claims](const eng::Touch&) {
            log.push_back(name + " began");
            return claims;
        };
        l->moved = [this, name](const eng::Touch&) { log.push_back(name + " moved"); };
        l->ended = [this, name](const eng::Touch&) { log.push_back(name + " ended"); };
        l->cancelled = [this, name](const eng::Touch&) { log.push_back(name + " cancelled"); };
        node->addTouchListener(l);
        // Handed back so that a test can swap handlers or disable the listener after it is
        // attached; the node shares the same object, so such changes count from the next event.
        return l;
    }

    eng::Node* child(eng::Node* parent, int localOrder = 0, float globalOrder = 0) {
        auto* n = eng::create<eng::Node>();
        n->setGlobalOrder(globalOrder);
        parent->addChild(n, localOrder);
        return n;
    }

    static eng::InputDispatcher& input() { return eng::Director::get().input(); }
    // Down and up at one point with no frame between them, so whatever a tap causes must happen
    // during the dispatch itself.
    void tap(eng::Vec2 p, int id = 1) {
        input().touchDown(id, p);
        input().touchUp(id, p);
    }

    std::vector<std::string> log;
};

TEST_F(InputTest, ListenersAreAskedTopMostFirstAndASwallowingClaimEndsTheSearch) {
    auto* back = child(scene);
    auto* front = child(scene);
    auto* overlay = child(back, 0, 2);  // drawn above everything by its global order
    auto* under = child(front, -1);     // drawn before its parent
    listen(back, "back", true, false);
    listen(front, "front", false, false);
    listen(under, "under", true, false);
    listen(overlay, "overlay", false, false);
    tap({0, 0});
    // The draw order is back, under, front, overlay, and the asking order is its reverse. Neither
    // claim swallows, so the search goes on to the end; the ends then reach the two claimers in
    // the order they claimed.
    EXPECT_EQ(log, (std::vector<std::string>{"overlay began", "front began", "under began", "back began",
                                             "under ended", "back ended"}));
    log.clear();
    // A second listener on the same node is asked after the first one there. Its swallowing claim
    // ends the search, so under and back, both willing to claim, are never asked.
    listen(front, "front swallow", true, true);
    tap({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"overlay began", "front began", "front swallow began",
                                             "front swallow ended"}));
}

TEST_F(InputTest, OnlyClaimersHearTheRestOfTheTouchWithItsHistory) {
    auto* n = child(scene);
    auto l = listen(n, "claimer", true, false);
    std::vector<eng::Touch> seen;
    // Replacing these two handlers keeps whole touches instead of log lines, which is why the log
    // ends up with only the two began entries.
    l->moved = [&](const eng::Touch& t) { seen.push_back(t); };
    l->ended = [&](const eng::Touch& t) { seen.push_back(t); };
    listen(child(scene, -1), "below", false, false);
    input().touchDown(4, {10, 10});
    input().touchMove(4, {20, 30});
    input().touchMove(9, {0, 0});  // nobody claimed touch 9
    input().touchUp(4, {25, 35});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 4);
    // The previous location is that of the event before, here the touch down, while the start
    // stays at 10, 10 until the touch ends.
    EXPECT_EQ(seen[0].previous, (eng::Vec2{10, 10}));
    EXPECT_EQ(seen[0].location, (eng::Vec2{20, 30}));
    EXPECT_EQ(seen[1].start, (eng::Vec2{10, 10}));
    EXPECT_EQ(seen[1].location, (eng::Vec2{25, 35}));
    EXPECT_EQ(log, (std::vector<std::string>{"claimer began", "below began"}));
}

TEST_F(InputTest, DisabledListenersAndListenersOutsideTheRunningSceneAreSkipped) {
    auto* n = child(scene);
    auto disabled = listen(n, "disabled", true, true);
    disabled->enabled = false;
    auto* loose = eng::create<eng::Node>();
    listen(loose, "loose", true, true);
    // No parent owns this node, so the test holds a reference: the listener is alive at the tap
    // and is skipped only because its node is outside the running scene.
    eng::RefPtr<eng::Node> keep(loose);
    auto* removed = child(scene, 5);
    // With local order 5 it would be asked first and swallow the tap if removal did not silence
    // it.
    listen(removed, "removed", true, true);
    removed->removeFromParent();
    listen(scene, "scene", false, false);
    tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"scene began"}));
}

TEST_F(InputTest, AListenerRemovedOrFreedDuringATouchIsNotReachedAgain) {
    auto* top = child(scene, 1);
    auto* lower = child(scene, 0);
    auto lowerListener = listen(lower, "lower", true, false);
    auto topListener = listen(top, "top", true, false);
    // The top one removes the lower one's listener while the touch begins: it is not asked.
    topListener->began = [&](const eng::Touch&) {
        log.push_back("top began");
        // The top listener claims without swallowing, so the lower one would be asked next; only
        // its removal in the middle of the search keeps it silent.
        lower->removeTouchListener(lowerListener);
        return true;
    };
    topListener->moved = [&](const eng::Touch&) {
        log.push_back("top moved");
        // The claimer takes its own node out of the scene while handling its touch. The test still
        // holds the listener, so a later move reaching it would use the freed node.
        top->removeFromParent();
    };
    input().touchDown(1, {0, 0});
    input().touchMove(1, {1, 1});
    frames(kFrame);  // `top` is freed here, with the touch still down
    input().touchMove(1, {2, 2});
    input().touchUp(1, {2, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "top moved"}));
}

// The system takes touches away: only their claimers hear it, as cancelled and never as ended, and
// what the finger does afterwards reaches nobody. Losing the focus cancels every touch in progress
// before the key listeners hear of it.
TEST_F(InputTest, CancelledTouchesEndAsCancelledAndLosingTheFocusCancelsThemAll) {
    auto* n = child(scene);
    listen(n, "a", true, false);
    listen(child(scene, -1), "below", false, false);
    input().touchDown(1, {0, 0});
    input().touchMove(1, {5, 5});
    input().touchCancel(1);
    // The cancel ended the touch, so the move, the release and the second cancel find no claimer
    // and log nothing.
    input().touchMove(1, {6, 6});
    input().touchUp(1, {6, 6});
    input().touchCancel(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a began", "below began", "a moved", "a cancelled"}));

    log.clear();
    auto focus = std::make_shared<eng::KeyListener>();
    focus->focusChanged = [this](bool focused) { log.push_back(focused ? "focus" : "blur"); };
    n->addKeyListener(focus);
    input().touchDown(2, {0, 0});
    input().touchDown(3, {1, 1});
    // Touches 2 and 3 are both claimed by the same listener, so it hears two cancels, and the blur
    // comes after them. The releases that follow add nothing.
    input().focusChanged(false);
    input().touchUp(2, {0, 0});
    input().touchUp(3, {1, 1});
    input().focusChanged(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a began", "below began", "a began", "below began",
                                             "a cancelled", "a cancelled", "blur", "focus"}));
}

TEST_F(InputTest, KeysReachEveryEnabledKeyListenerOfTheRunningScene) {
    std::vector<int> codes;
    auto on = std::make_shared<eng::KeyListener>();
    // Each listener marks the code its own way, as it is, negated or plus 100, so the lone 6
    // expected below proves that just this one heard the key.
    on->released = [&](int c) { codes.push_back(c); };
    auto off = std::make_shared<eng::KeyListener>();
    off->released = [&](int c) { codes.push_back(-c); };
    off->enabled = false;
    auto elsewhere = std::make_shared<eng::KeyListener>();
    elsewhere->released = [&](int c) { codes.push_back(100 + c); };
    child(scene)->addKeyListener(on);
    scene->addKeyListener(off);
    auto* loose = eng::create<eng::Node>();
    eng::RefPtr<eng::Node> keep(loose);
    loose->addKeyListener(elsewhere);
    input().keyReleased(eng::kKeyBack);
    EXPECT_EQ(codes, std::vector<int>{6});
}

TEST_F(InputTest, ASwallowingKeyListenerHidesKeysFromThoseBelowButNotTheFocus) {
    std::vector<std::string> heard;
    auto make = [&](const std::string& name, bool swallow) {
        auto l = std::make_shared<eng::KeyListener>();
        l->released = [&heard, name](int) { heard.push_back(name + " key"); };
        l->focusChanged = [&heard, name](bool) { heard.push_back(name + " focus"); };
        l->swallow = swallow;
        return l;
    };
    auto* below = child(scene);
    // Global order 30 puts this node above its sibling, so its listener is asked first.
    auto* screen = child(scene, 0, 30);
    below->addKeyListener(make("below", false));
    auto over = make("screen", true);
    screen->addKeyListener(over);
    input().keyReleased(eng::kKeyBack);
    input().focusChanged(false);
    // The key stops at the swallowing listener, while the focus change passes it and reaches both,
    // top-most first.
    EXPECT_EQ(heard, (std::vector<std::string>{"screen key", "screen focus", "below focus"}));
    heard.clear();
    // A disabled swallower hides nothing.
    over->enabled = false;
    input().keyReleased(eng::kKeyBack);
    EXPECT_EQ(heard, (std::vector<std::string>{"below key"}));
}

// Buttons of 100 x 50 (the "big" image) in a menu at the origin.
class ButtonTest : public InputTest {
protected:
    void SetUp() override {
        // Must come first: it makes the asset folder the images are written to and the scene the
        // menu is added to.
        InputTest::SetUp();
        writeImage("img/big_s.png", 100, 50, [](int, int) -> Px { return {0, 0, 0, 255}; });
        writeImage("img/big_d.png", 100, 50, [](int, int) -> Px { return {9, 9, 9, 255}; });
        menu = eng::create<eng::ButtonMenu>();
        scene->addChild(menu);
    }

    eng::ImageButton* button(eng::Vec2 centre, const std::string& name) {
        auto* b = eng::create<eng::ImageButton>(
            "img/big.png", "img/big_s.png", [this, name](eng::ImageButton*) { log.push_back(name); },
            "img/big_d.png");
        // The position is the button's centre and the menu stands at the origin, so a button at
        // 200, 200 covers x 150 to 250 and y 175 to 225.
        b->setPosition(centre);
        menu->addChild(b);
        return b;
    }

    eng::ButtonMenu* menu = nullptr;
};

TEST_F(ButtonTest, PressedWhileTheTouchIsInsideAndActsOnReleaseInsideOnly) {
    auto* b = button({200, 200}, "b");
    EXPECT_EQ(b->contentSize(), (eng::Size{100, 50}));
    input().touchDown(1, {200, 200});
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(b->currentImage(), "img/big_s.png");
    input().touchMove(1, {300, 200});
    EXPECT_FALSE(b->isPressed()) << "dragged off";
    EXPECT_EQ(b->currentImage(), "img/big.png");
    input().touchMove(1, {240, 215});
    EXPECT_TRUE(b->isPressed()) << "back on";
    input().touchUp(1, {240, 215});
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(log, std::vector<std::string>{"b"});
    log.clear();
    input().touchDown(1, {200, 200});
    input().touchUp(1, {400, 400});
    EXPECT_TRUE(log.empty()) << "released outside";
    // A touch that begins off the button is not claimed by the menu, so sliding onto the button
    // neither presses it nor lets the release act.
    input().touchDown(1, {400, 400});
    input().touchMove(1, {200, 200});
    input().touchUp(1, {200, 200});
    EXPECT_TRUE(log.empty()) << "began outside";
    EXPECT_FALSE(b->isPressed());
}

TEST_F(ButtonTest, TheTopMostEnabledVisibleButtonTakesTheTouchAndOpacityZeroStillWorks) {
    auto* lower = button({200, 200}, "lower");
    auto* upper = button({220, 200}, "upper");
    // The buttons cover x 150 to 250 and 170 to 270, so 210 lies on both and the later added one
    // wins. Once that one is disabled or hidden, the tap falls through to the lower.
    tap({210, 200});
    EXPECT_EQ(log, std::vector<std::string>{"upper"});
    upper->setEnabled(false);
    EXPECT_EQ(upper->currentImage(), "img/big_d.png");
    tap({210, 200});
    upper->setEnabled(true);
    upper->setVisible(false);
    tap({210, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"upper", "lower", "lower"}));
    log.clear();
    lower->setOpacity(0);
    // At x 160 only the lower button is hit.
    tap({160, 200});
    EXPECT_EQ(log, std::vector<std::string>{"lower"});
    menu->setVisible(false);
    tap({160, 200});
    EXPECT_EQ(log, std::vector<std::string>{"lower"}) << "a hidden menu ignores touches";
}

TEST_F(ButtonTest, AMenuClaimsAndSwallowsOnlyTouchesOnItsButtons) {
    button({200, 200}, "b");
    auto* below = child(scene, -1);
    listen(below, "below", true, false);
    tap({200, 200});
    // Off the button the menu makes no claim, so this tap goes on to the listener below, which
    // heard nothing of the first.
    tap({600, 600});
    EXPECT_EQ(log, (std::vector<std::string>{"b", "below began", "below ended"}));
    log.clear();
    menu->setEnabled(false);
    tap({200, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"below began", "below ended"}));
}

TEST_F(ButtonTest, AMenuFadesItsButtonsImagesAndTheImagesTakeTheButtonsGlobalOrder) {
    auto* b = button({200, 200}, "b");
    menu->setOpacity(128);
    b->setOpacity(128);
    b->setImageGlobalOrder(3);
    frames(kFrame);
    ASSERT_EQ(drawn().items().size(), 1u);
    // 128 of 255 taken twice is about 64.
    EXPECT_EQ(drawn().items()[0].opacity, 64) << "menu, then button, then image";
    EXPECT_EQ(drawn().items()[0].globalOrder, 3);
    EXPECT_EQ(eng::AssetIds::path(drawn().items()[0].image), "img/big.png");
    input().touchDown(1, {200, 200});
    // The draw list shows the pressed image only after another frame has been drawn.
    frames(kFrame);
    EXPECT_EQ(eng::AssetIds::path(drawn().items()[0].image), "img/big_s.png")
        << "the pressed image is drawn while held";
    input().touchUp(1, {200, 200});
}

TEST_F(ButtonTest, ScaledAndTurnedButtonsHitWhereTheyAreDrawn) {
    auto* b = button({500, 500}, "b");
    b->setScale(2);
    b->setRotation(90);  // now 100 wide and 200 high on screen
    // The button covers x 450 to 550 and y 400 to 600. This point is inside only because of the
    // turn; the next one would be a hit if the turn were ignored.
    tap({500, 590});
    tap({590, 500});
    EXPECT_EQ(log, std::vector<std::string>{"b"});
}

TEST_F(ButtonTest, AButtonRemovedWhileHeldNeitherActsNorCrashes) {
    auto* b = button({200, 200}, "b");
    input().touchDown(1, {200, 200});
    b->removeFromParent();
    frames(kFrame);
    // The menu claimed this touch and is still in the scene, so the release arrives with the held
    // button already gone.
    input().touchUp(1, {200, 200});
    EXPECT_TRUE(log.empty());
}

TEST_F(ButtonTest, AButtonCanReplaceItsWholeSceneFromItsCallback) {
    auto* b = button({200, 200}, "b");
    b->setCallback([this](eng::ImageButton*) {
        log.push_back("replace");
        eng::Director::get().replaceScene(eng::create<eng::Scene>());
        eng::Director::get().mainLoop(kFrame);  // the old scene and the menu are freed here
    });
    tap({200, 200});
    EXPECT_EQ(log, std::vector<std::string>{"replace"});
    // The old scene is freed by now, so its pointer is only compared, never followed. The new
    // scene was created while the old one still existed, so the two addresses cannot coincide.
    EXPECT_NE(eng::Director::get().runningScene(), scene);
}

}  // namespace
