// The pip-total strip on the banner and the info balloon's fades.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/HudFixture.h"
#include "game/InfoBalloon.h"
#include "game/ProgressNoads.h"
#include "game/UpgradeDoc.h"

namespace {

class PipStripTest : public HudFixture {
public:
    ProgressNoads* strip() const { return hud->getProgressNoads(); }
    // Reads the six labels in colour order, so one comparison also proves that the colours a test
    // left alone did not change.
    std::array<std::string, 6> shown() const {
        std::array<std::string, 6> texts;
        for (int c = 0; c < 6; ++c) texts[c] = strip()->getCountLabel(c)->text();
        return texts;
    }
};

TEST_F(PipStripTest, ShowsEachColoursTotalAsAPlainNumber) {
    buildHud();
    EXPECT_EQ(shown(), (std::array<std::string, 6>{"0", "0", "0", "0", "0", "0"}));
    gd->colorDotCnt[3] = 1;
    frames(kFrame);
    EXPECT_EQ(shown(), (std::array<std::string, 6>{"0", "0", "0", "1", "0", "0"}));
    gd->colorDotCnt[0] = 1234;
    // The total is printed as it stands: a negative keeps its sign, and 1234 gets no thousands
    // comma, unlike the coin counter's "1,234".
    gd->colorDotCnt[3] = -2;
    frames(kFrame);
    EXPECT_EQ(shown(), (std::array<std::string, 6>{"1234", "0", "0", "-2", "0", "0"}));
}

TEST_F(PipStripTest, StepsItselfWhateverThePlayState) {
    buildHud();
    gd->playState = PlayState::Options;
    gd->colorDotCnt[5] = 4;
    // The fixture's frames() would also call the HUD's update, so the engine loop is run directly:
    // the strip must pick up the 4 from its own step.
    eng::Director::get().mainLoop(kFrame);  // no HUD tick at all
    EXPECT_EQ(strip()->getCountLabel(5)->text(), "4");
}

TEST_F(PipStripTest, StandsStillWhileTheGameIsPaused) {
    buildHud();
    eng::Director::get().pause();
    // Changed after the pause, so the label can still read "0" although the total is already 6;
    // the first loop after resume catches up.
    gd->colorDotCnt[1] = 6;
    eng::Director::get().mainLoop(kFrame);
    EXPECT_EQ(strip()->getCountLabel(1)->text(), "0");
    eng::Director::get().resume();
    eng::Director::get().mainLoop(kFrame);
    EXPECT_EQ(strip()->getCountLabel(1)->text(), "6");
}

TEST_F(PipStripTest, DotsAndNumbersSitUnderTheColumnsAboveTheBanner) {
    buildHud();
    frames(0.6f);
    for (int c = 0; c < 6; ++c) {
        eng::Label* label = strip()->getCountLabel(c);
        EXPECT_NEAR(HudFixture::centreOf(label).x, UpgradeDoc::columnX(c), 0.01f) << c;
        EXPECT_NEAR(HudFixture::centreOf(label).y, 2108 - 45, 0.01f) << c;
        EXPECT_GT(label->globalOrder(), hud->getTopBanner()->globalOrder());
        EXPECT_EQ(label->opacity(), 255);
    }
}

class InfoBalloonTest : public HudFixture {
public:
    InfoBalloon* addBalloon() {
        auto* b = eng::create<InfoBalloon>();
        scene->addChild(b);
        return b;
    }
};

TEST_F(InfoBalloonTest, FadesInOverAThirdAndOutOverTheWholeFadeTime) {
    InfoBalloon* balloon = addBalloon();
    EXPECT_FALSE(balloon->getIsOn());
    EXPECT_EQ(balloon->getBalloonSpr()->opacity(), 0);
    balloon->showInfo({100, 250}, 4, 0.3f);
    EXPECT_EQ(balloon->getBalloonSpr()->image(), "texture/balloon/4.png");
    EXPECT_EQ(balloon->position(), (eng::Vec2{100, 250}));
    // A third of 0.3 is 0.1 seconds; the extra frame makes sure the fade's last step has run.
    frames(0.1f + kFrame);
    EXPECT_EQ(balloon->getBalloonSpr()->opacity(), 255);
    balloon->hideInfo();
    // Halfway through the 0.3 second fade-out something must still show; the 0.2 seconds after it
    // bring the total to 0.35, past the end.
    frames(0.15f);
    EXPECT_GT(balloon->getBalloonSpr()->opacity(), 0);
    frames(0.2f);
    EXPECT_EQ(balloon->getBalloonSpr()->opacity(), 0);
}

TEST_F(InfoBalloonTest, ShowingDuringAFadeOutStartsAgainFromTransparent) {
    InfoBalloon* balloon = addBalloon();
    balloon->showInfo({0, 0}, 1, 0.3f);
    frames(0.2f);
    balloon->hideInfo();
    frames(0.05f);
    balloon->showInfo({10, 0}, 3, 0.3f);
    // No frame has run since showInfo, so the reset to transparent has to happen inside that call.
    EXPECT_EQ(balloon->getBalloonSpr()->opacity(), 0);
    EXPECT_EQ(balloon->getType(), 3);
    // The new fade-in needs 0.1 seconds. The old fade-out would have about 0.1 of its 0.3 seconds
    // left here, so if it still ran it would hold the opacity below 255.
    frames(0.15f);
    EXPECT_EQ(balloon->getBalloonSpr()->opacity(), 255) << "the old fade-out must not run on";
}

}  // namespace
