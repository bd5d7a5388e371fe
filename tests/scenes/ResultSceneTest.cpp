// The result scene: the best wave stored and submitted (never above 7682), the labels, the final board
// dropping into place, night mode, and one way back to the menu.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "battle/BoardBg.h"
#include "bridge/GSCommunicator.h"
#include "model/DiceData.h"
#include "scenes/MenuDoc.h"
#include "scenes/RateUsPopUP.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Turns the rating question off for all the result tests; the test that goes home to the menu
// switches it on again for its own check.
class ResultSceneTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        store()->setSystemDataTable(UserData::kRateRate, 0);
    }

    // The submitted scores, in order.
    std::vector<int> submitted() const {
        std::vector<int> out;
        // Argument 0 of a submission is the leaderboard id and argument 1 the score. A missing or
        // differently typed score throws here, which fails the test.
        for (const auto& c : Communicator::calls())
            if (c.method == "submitScore") out.push_back(std::get<int>(c.args.at(1)));
        return out;
    }
};

// The first two fields are set up before the scene is built; the rest are what the store, the call
// record and the labels should hold afterwards.
struct BestCase {
    int64_t storedBest;
    int64_t stage;
    int64_t bestAfter;
    std::vector<int> submitted;
    const char* waveLabel;
    const char* topWaveLabel;
};

TEST_F(ResultSceneTest, TheBestWaveIsStoredAndSubmittedOnlyWhenBeaten) {
    // An equal wave does not count as beaten: 15 against 15 submits nothing. The cap of 7682
    // applies to the stored and submitted value, while the wave label keeps the real number: 8000
    // shows "Wave 8,000" but stores 7682. Wave 7683 against a stored 7682 is still submitted, as
    // 7682, so the comparison uses the wave before it is capped.
    const std::vector<BestCase> cases = {
        {15, 20, 20, {20}, "Wave 20", "Top Wave 20"},
        {15, 12, 15, {}, "Wave 12", "Top Wave 15"},
        {15, 15, 15, {}, "Wave 15", "Top Wave 15"},
        {0, 1, 1, {1}, "Wave 1", "Top Wave 1"},
        {0, 8000, 7682, {7682}, "Wave 8,000", "Top Wave 7,682"},
        {7682, 7683, 7682, {7682}, "Wave 7,683", "Top Wave 7,682"},
        {100, 7682, 7682, {7682}, "Wave 7,682", "Top Wave 7,682"},
        {1234, 999, 1234, {}, "Wave 999", "Top Wave 1,234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "best " << c.storedBest << " stage " << c.stage);
        store()->setSystemDataTable(UserData::kBestStage, c.storedBest);
        gd->stageNum->renewNum(c.stage);
        // The cases share one call record, so a submission from the row before would otherwise be
        // counted again.
        Communicator::clearCalls();
        ResultScene* result = showResult();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(store()->getSystemData(UserData::kBestStage), c.bestAfter);
        EXPECT_EQ(submitted(), c.submitted);
        EXPECT_EQ(result->getWaveLabel()->text(), c.waveLabel);
        EXPECT_EQ(result->getTopWaveLabel()->text(), c.topWaveLabel);
        EXPECT_EQ(result->getResultLabel()->text(), "Result");
    }
}

TEST_F(ResultSceneTest, TheResultSoundPlaysWhenTheSceneIsBuilt) {
    gd->stageNum->renewNum(3);
    showResult();
    ASSERT_FALSE(audio->started().empty());
    // The first sound started since the fixture installed its new audio backend, so nothing else
    // may play before it.
    EXPECT_EQ(audio->started().front().path, "sound/result.mp3");
    EXPECT_EQ(audio->started().front().channel, "effect");
}

TEST_F(ResultSceneTest, TheFinalBoardDropsIntoPlaceInOneSecond) {
    gd->stageNum->renewNum(4);
    // The record has to be filled before the scene is built, because the checks below read the
    // dice that scene made from it.
    gd->gameRecordData->inputDiceData(3, new DiceData(true, 1, 2));
    gd->gameRecordData->inputDiceData(20, new DiceData(true, 4, 5));
    ResultScene* result = showResult();
    const auto& dice = result->getResultDices();
    ASSERT_EQ(dice.size(), 2u);
    EXPECT_EQ(dice[0]->getPosIndex(), 3);
    EXPECT_EQ(dice[0]->getColorIndex(), 1);
    EXPECT_EQ(dice[0]->getDiceDotNum(), 2);
    // The same rule as on the menu, 25 minus the cell: 25 - 3 = 22 here and 25 - 20 = 5 for the
    // other die.
    EXPECT_EQ(dice[0]->localOrder(), 22);
    EXPECT_EQ(dice[1]->getPosIndex(), 20);
    EXPECT_EQ(dice[1]->localOrder(), 5);

    // Only one frame has run, so the board and the dice are still above the top edge of the 2208
    // high screen and the home button has barely begun to fade in.
    EXPECT_GT(result->getBoardBg()->position().y, 2208);
    for (DiceTower* d : dice) EXPECT_GT(d->position().y, 2208);
    EXPECT_LT(result->getHomeBtn()->opacity(), 30);
    // Slightly more than the one second drop, so the last step of each movement and fade has been
    // taken.
    frames(1.05f);
    EXPECT_NEAR(result->getBoardBg()->position().y, 0, 0.5f);
    EXPECT_NEAR(dice[0]->position().y, TransUtils::diceIndexToWorldPos(3).y, 0.5f);
    EXPECT_NEAR(dice[1]->position().y, TransUtils::diceIndexToWorldPos(20).y, 0.5f);
    EXPECT_EQ(result->getHomeBtn()->opacity(), 255);
    EXPECT_EQ(result->getWaveLabel()->opacity(), 255);
    EXPECT_EQ(result->getMenuDoc()->getDocBg()->opacity(), 255);
}

TEST_F(ResultSceneTest, AnEmptyRecordShowsAnEmptyBoard) {
    gd->stageNum->renewNum(2);
    ResultScene* result = showResult();
    EXPECT_THAT(result->getResultDices(), IsEmpty());
    // The board itself does not depend on there being dice to show.
    EXPECT_NE(result->getBoardBg(), nullptr);
}

TEST_F(ResultSceneTest, NightModeLaysADarkOverlayOnlyWhenOn) {
    for (int night : {0, 1}) {
        SCOPED_TRACE(night);
        store()->setSystemDataTable(UserData::kNightMode, night);
        ResultScene* result = showResult();
        EXPECT_EQ(result->getNightBg() != nullptr, night == 1);
        // The check above does not stop the test when it fails, and with night mode off there is
        // no overlay to read.
        if (result->getNightBg()) {
            EXPECT_EQ(result->getNightBg()->opacity(), 140);
        }
    }
}

// `homeFirst` picks which of the two ways out is used first; the other follows at once and must
// have no effect.
struct LeaveCase {
    const char* name;
    bool homeFirst;
};

TEST_F(ResultSceneTest, HomeAndTheBackKeyLeadToTheMenuOnce) {
    for (const LeaveCase& c : {LeaveCase{"home then back", true}, LeaveCase{"back then home", false}}) {
        SCOPED_TRACE(c.name);
        ResultScene* result = showResult();
        // Lets the board drop and the home button fade in before anything is pressed.
        frames(1.1f);
        // A menu built with the rating due asks and clears it, so only the first menu built asks:
        // the menu that finally runs shows the question only if no second menu was built.
        store()->setSystemDataTable(UserData::kBestStage, 21);
        // Set again for each case, because SetUp cleared the flag and the menu reached in the
        // first case uses it up.
        store()->setSystemDataTable(UserData::kRateRate, 1);
        eng::Vec2 home = centreOf(result->getHomeBtn());
        if (c.homeFirst) {
            tap(home);
            back();
        } else {
            back();
            tap(home);
        }
        // Leaving is marked at the first request, while the result scene still runs, and the
        // dock's rank button is switched off with it.
        EXPECT_TRUE(result->getIsSceneChange());
        EXPECT_FALSE(result->getMenuDoc()->getRankBtn()->isEnabled());
        frames(1.6f);
        ASSERT_EQ(runningLayerName(), "MenuScene");
        eng::Scene* menu = eng::Director::get().runningScene();
        // Time for a second change to happen if the other request had queued one; the running
        // scene must still be the same object.
        frames(2.0f);
        EXPECT_EQ(eng::Director::get().runningScene(), menu);
        EXPECT_TRUE(runningLayer<MenuScene>()->getIsBuilt());
        EXPECT_EQ(nodesOf<RateUsPopUP>().size(), 1u) << "a second menu was built";
    }
}

}  // namespace
