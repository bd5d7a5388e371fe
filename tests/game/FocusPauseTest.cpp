// A window that loses the focus pauses a running wave through the HUD's own pause, as if the player
// had pressed it, and only where that pause is allowed; coming back never resumes on its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/HudFixture.h"

namespace {

// The members are public because the arrange functions of the cases reach them from outside the
// class, through a pointer.
class FocusPauseTest : public HudFixture {
public:
    void SetUp() override {
        // The override replaces the base version, so it has to be called by hand before the HUD is
        // built.
        HudFixture::SetUp();
        buildHud();
        frames(0.6f);
    }
    void startWave() { tap(hud->getStartBtn()); }
    // Goes in through the engine's input, not through a call on the HUD, so the path from the
    // focus event to the pause is tested too.
    static void focus(bool focused) { eng::Director::get().input().focusChanged(focused); }
    static bool paused() { return eng::Director::get().isPaused(); }
};

struct FocusCase {
    const char* name;
    std::function<void(FocusPauseTest*)> arrange;
    // Expected after the focus is lost, and again after it has come back.
    bool paused;
};

class FocusSituationTest : public FocusPauseTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusSituationTest, LosingTheFocusPausesOnlyARunningWave) {
    const FocusCase& c = GetParam();
    c.arrange(this);
    // Counted after the arranging, whose own taps may click.
    const int clicks = soundCount("sound/btn.mp3");
    focus(false);
    EXPECT_EQ(paused(), c.paused);
    // The overlay's label exists only during a pause, so a null pointer is the right answer for
    // the cases that must not pause.
    EXPECT_EQ(hud->getPauseLabel() != nullptr, c.paused) << "the pause overlay comes with the pause";
    EXPECT_EQ(soundCount("sound/btn.mp3"), clicks) << "nobody pressed anything";
    focus(true);
    EXPECT_EQ(paused(), c.paused) << "the player resumes, not the focus";
}

INSTANTIATE_TEST_SUITE_P(
    Situations, FocusSituationTest,
    ::testing::Values(FocusCase{"wave running",
                                [](FocusPauseTest* t) {
                                    // The wave is given time to settle, unlike in the next case,
                                    // where the focus goes right after the tap.
                                    t->startWave();
                                    t->frames(0.6f);
                                },
                                true},
                      // The pause button would still be fading in; the player left all the same.
                      FocusCase{"wave just started", [](FocusPauseTest* t) { t->startWave(); }, true},
                      FocusCase{"wave running sped up",
                                [](FocusPauseTest* t) {
                                    t->startWave();
                                    t->frames(0.6f);
                                    // The finger goes down and is never lifted, so the fast button
                                    // is still held when the focus is lost.
                                    t->down(FocusPauseTest::centreOf(t->hud->getFastBtn()));
                                    // A single direct update lets the HUD notice the held button
                                    // without running whole frames.
                                    t->hud->update(1.0f / 60);
                                },
                                true},
                      FocusCase{"between waves", [](FocusPauseTest*) {}, false},
                      FocusCase{"options view",
                                [](FocusPauseTest* t) {
                                    t->tap(t->hud->getOptionBtn());
                                    t->frames(0.6f);
                                },
                                false},
                      FocusCase{"wave cleared, save pending",
                                [](FocusPauseTest* t) {
                                    t->startWave();
                                    // The state is set by hand in place of a battle that was won.
                                    // No frame runs after waveClearUi, so the focus is lost while
                                    // its delay of 0.5 is still ahead.
                                    t->gd->isWave = false;
                                    t->gd->isWaveClear = true;
                                    t->hud->changeUi(false);
                                    t->hud->waveClearUi(0.5f);
                                },
                                false},
                      FocusCase{"extra-chance offer",
                                [](FocusPauseTest* t) {
                                    t->startWave();
                                    t->gd->isWave = false;
                                    // The wave has ended but the run has not: the HUD waits for
                                    // the player's answer. Both callbacks are empty because the
                                    // offer is never answered here.
                                    t->gd->playState = PlayState::Waiting;
                                    t->hud->showOneMore([] {}, [] {});
                                },
                                false},
                      FocusCase{"run over",
                                [](FocusPauseTest* t) {
                                    // No wave is started first; the state alone marks the run as
                                    // over.
                                    t->gd->playState = PlayState::Over;
                                    t->hud->gameOverAction(1.0f);
                                },
                                false}),
    [](const ::testing::TestParamInfo<FocusCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must
        // differ within the suite. "wave cleared, save pending" becomes
        // "wave_cleared__save_pending", with two underscores for the comma and the space. A new
        // case whose name holds another sign needs that sign added below.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ' || ch == '-' || ch == ',') ch = '_';
        return n;
    });

TEST_F(FocusPauseTest, APauseThePlayerMadeStaysAndResumesWithTheButton) {
    startWave();
    frames(0.6f);
    tap(hud->getPauseBtn());
    ASSERT_TRUE(paused());
    // The game is already paused here, so a handler that simply pressed the pause button would
    // resume it.
    focus(false);
    EXPECT_TRUE(paused()) << "losing the focus must not toggle the player's pause off";
    focus(true);
    // One tap is enough to resume, which shows that the lost focus did not stack a second pause on
    // the player's.
    tap(hud->getPauseBtn());
    EXPECT_FALSE(paused());
    EXPECT_EQ(hud->getPauseLabel(), nullptr);
}

TEST_F(FocusPauseTest, APauseFromTheFocusIsTheHudsOwnAndEndsWithThePauseButton) {
    startWave();
    frames(0.6f);
    focus(false);
    ASSERT_TRUE(paused());
    EXPECT_EQ(hud->getPauseLabel()->text(), "Pause");
    // While paused the button shows the play picture, and the resume below has to put the pause
    // picture back.
    EXPECT_EQ(hud->getPauseBtn()->normalImage(), "texture/ui/playbtn.png");
    // Touches other than the pause button are swallowed, as in any pause.
    tap(hud->getSpawnBtn());
    // Counts calls of the spawn callback, so zero means that the tap never got as far as the
    // purchase.
    EXPECT_EQ(spawnCalls, 0);
    tap(hud->getPauseBtn());
    EXPECT_FALSE(paused());
    EXPECT_EQ(hud->getPauseBtn()->normalImage(), "texture/ui/pausebtn.png");
}

}  // namespace
