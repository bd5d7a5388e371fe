// What marks a frame for drawing: every setter that changes what the tree draws, and none that is
// handed the value the node already has; the tree's own changes (a child in or out, a scene change, a
// fade), touches and keys. A backend draws only such frames, so a change that marks nothing would
// leave a stale picture, and a setter that marks without a change would draw a still screen forever.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "EngineFixture.h"

namespace {

struct Subject {
    eng::Node* node;
    eng::Sprite* sprite;
    eng::Label* label;
};

struct SetterCase {
    const char* name;
    // Hands the subject the values it already has.
    std::function<void(Subject&)> same;
    // Changes one of them.
    std::function<void(Subject&)> change;
};

const SetterCase kSetters[] = {
    {"position", [](Subject& s) { s.node->setPosition(10, 20); },
     [](Subject& s) { s.node->setPosition(11, 20); }},
    {"anchor",
     [](Subject& s) {
         s.node->setAnchor({0, 0});
     },
     [](Subject& s) {
         s.node->setAnchor({0.5f, 0});
     }},
    {"content size",
     [](Subject& s) {
         s.node->setContentSize({30, 40});
     },
     [](Subject& s) {
         s.node->setContentSize({30, 41});
     }},
    {"scale", [](Subject& s) { s.node->setScale(1); }, [](Subject& s) { s.node->setScaleY(2); }},
    {"rotation", [](Subject& s) { s.node->setRotation(0); }, [](Subject& s) { s.node->setRotation(90); }},
    {"tint", [](Subject& s) { s.node->setTint(eng::kWhite); },
     [](Subject& s) {
         s.node->setTint({1, 2, 3});
     }},
    {"opacity", [](Subject& s) { s.node->setOpacity(300); }, [](Subject& s) { s.node->setOpacity(254); }},
    {"cascade", [](Subject& s) { s.node->setCascadeOpacity(false); },
     [](Subject& s) { s.node->setCascadeOpacity(true); }},
    {"visible", [](Subject& s) { s.node->setVisible(true); }, [](Subject& s) { s.node->setVisible(false); }},
    {"global order", [](Subject& s) { s.node->setGlobalOrder(0); },
     [](Subject& s) { s.node->setGlobalOrder(5); }},
    {"image", [](Subject& s) { s.sprite->setImage("img/halves.png"); },
     [](Subject& s) { s.sprite->setImage("img/white.png"); }},
    // Same size, other image: the content size alone would not tell.
    {"image of the same size", [](Subject& s) { s.sprite->setImage("img/halves.png"); },
     [](Subject& s) { s.sprite->setImage("img/other-halves.png"); }},
    {"text", [](Subject& s) { s.label->setText("12"); }, [](Subject& s) { s.label->setText("13"); }},
    {"font size", [](Subject& s) { s.label->setFontSize(40); }, [](Subject& s) { s.label->setFontSize(41); }},
    {"alignment", [](Subject& s) { s.label->setAlign(eng::TextAlign::Center); },
     [](Subject& s) { s.label->setAlign(eng::TextAlign::Left); }},
};

class RedrawTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        writeImage("img/other-halves.png", 4, 2, [](int, int) -> Px { return {0, 255, 0, 255}; });
    }

    // A node, a sprite and a label in the scene, with the values the cases start from.
    Subject freshSubject() {
        scene->removeAllChildren();
        Subject s{eng::create<eng::Node>(), eng::create<eng::Sprite>("img/halves.png"),
                  eng::create<eng::Label>("12", "fonts/roboto.ttf", 40)};
        s.node->setPosition(10, 20);
        s.node->setAnchor({0, 0});
        s.node->setContentSize({30, 40});
        for (eng::Node* n : {s.node, static_cast<eng::Node*>(s.sprite), static_cast<eng::Node*>(s.label)})
            scene->addChild(n);
        settle();
        return s;
    }

    // A frame drawn: what marked it is spent.
    void settle() {
        eng::Director::get().mainLoop(kFrame);
        eng::Redraw::take();
    }
};

TEST_F(RedrawTest, SettersMarkOnlyWhatTheyChange) {
    for (const SetterCase& c : kSetters) {
        SCOPED_TRACE(c.name);
        Subject subject = freshSubject();
        c.same(subject);
        EXPECT_FALSE(eng::Redraw::due()) << "the value it had";
        c.change(subject);
        EXPECT_TRUE(eng::Redraw::due()) << "a new value";
    }
}

TEST_F(RedrawTest, AStillTreeMarksNoFrameAndTheTreesOwnChangesDo) {
    Subject subject = freshSubject();
    eng::Director& d = eng::Director::get();
    d.mainLoop(kFrame);
    EXPECT_FALSE(eng::Redraw::due()) << "nothing ran";

    // An action that only waits changes nothing drawn; its callback's change does.
    subject.node->runAction(
        eng::act::seq(eng::act::delay(0.1f), eng::act::call([&] { subject.node->setPosition(1, 1); })));
    d.mainLoop(kFrame);
    EXPECT_FALSE(eng::Redraw::due()) << "a delay under way";
    for (int i = 0; i < 10; ++i) d.mainLoop(kFrame);
    EXPECT_TRUE(eng::Redraw::due()) << "the move at its end";
    settle();

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a child added", [&] { subject.node->addChild(eng::create<eng::Node>()); }},
        {"a child removed", [&] { subject.node->removeAllChildren(); }},
        {"a child reordered", [&] { subject.sprite->setLocalOrder(0); }},
        {"a touch",
         [&] {
             d.input().touchDown(1, {5, 5});
         }},
        {"the back key", [&] { d.input().keyReleased(eng::kKeyBack); }},
        {"a scene change", [&] { d.replaceScene(eng::create<eng::Scene>()); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        d.mainLoop(kFrame);
        EXPECT_TRUE(eng::Redraw::take());
        d.mainLoop(kFrame);
        EXPECT_FALSE(eng::Redraw::take()) << "and the frame after it";
    }
}

TEST_F(RedrawTest, AFadeMarksEachOfItsFramesThenStops) {
    eng::Director& d = eng::Director::get();
    d.replaceScene(eng::create<eng::Scene>(), 0.5f);
    std::vector<bool> marked;
    for (int i = 0; i < 45; ++i) {
        d.mainLoop(kFrame);
        marked.push_back(eng::Redraw::take());
    }
    // 30 frames of fade, give or take the one where the clock's sum crosses its end.
    const auto firstStill = std::find(marked.begin(), marked.end(), false) - marked.begin();
    EXPECT_GE(firstStill, 30);
    EXPECT_LE(firstStill, 31);
    EXPECT_TRUE(std::none_of(marked.begin() + firstStill, marked.end(), [](bool m) { return m; }));
}

}  // namespace
