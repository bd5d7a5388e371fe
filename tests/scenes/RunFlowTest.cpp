// Whole runs through the scenes, in process: menu, battle, a lost run with and without the extra
// chance, the result scene that records the best wave, and home to a menu without a saved run.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "game/GameScene.h"
#include "support/CaseName.h"

namespace {

using testing::ElementsAre;

struct FlowCase {
    const char* name;
    bool takeExtraChance;
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

class RunFlowTest : public SceneFixture, public testing::WithParamInterface<FlowCase> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        store()->setSystemDataTable(UserData::kRateRate, 0);
        // Past the beginner's how-to page, which would hold the battle.
        store()->setSystemDataTable(UserData::kBestStage, 21);
    }

    std::vector<int> submitted() const {
        std::vector<int> out;
        for (const auto& c : Communicator::calls())
            if (c.method == "submitScore") out.push_back(std::get<int>(c.args.at(1)));
        return out;
    }
};

TEST_P(RunFlowTest, ALostRunEndsOnTheResultSceneAndHomeShowsNoSavedRun) {
    MenuScene* menu = showMenu();
    tap(centreOf(menu->getPlayBtn()));
    frames(0.6f);
    game = runningLayer<GameScene>();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getBoard()->getDices()->size(), 1u);

    // A run that has come far: past the stored best once the next wave is won.
    gd->stageNum->renewNum(29);
    ASSERT_TRUE(winWave());
    frames(0.7f);
    ASSERT_EQ(gd->stageNum->getNum(), 30);
    ASSERT_TRUE(loseWave());
    // The run is over unless the offer is taken: a close now must not lose the best wave.
    EXPECT_EQ(store()->getSystemData(UserData::kBestStage), 30) << "stored with the mark of the run's end";
    if (GetParam().takeExtraChance) {
        answerOffer(kOneMoreBtn);
        frames(1.6f);
        ASSERT_TRUE(loseWave());
    } else {
        answerOffer(kEndBtn);
    }
    // A close in the two seconds before the result scene loses nothing either.
    EXPECT_EQ(store()->getSystemData(UserData::kBestStage), 30);
    EXPECT_EQ(store()->getSystemData(UserData::kNewGame), 1);
    EXPECT_THAT(submitted(), ElementsAre()) << "the result scene submits";
    frames(2.3f);
    ResultScene* result = runningLayer<ResultScene>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getWaveLabel()->text(), "Wave 30");
    EXPECT_EQ(result->getTopWaveLabel()->text(), "Top Wave 30");
    EXPECT_EQ(result->getResultLabel()->text(), "Result");
    EXPECT_EQ(store()->getSystemData(UserData::kBestStage), 30);
    EXPECT_THAT(submitted(), ElementsAre(30));
    // The final board is shown.
    EXPECT_EQ(result->getResultDices().size(), 1u);

    frames(1.1f);
    tap(centreOf(result->getHomeBtn()));
    frames(1.6f);
    MenuScene* home = runningLayer<MenuScene>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->getIsBuilt());
    EXPECT_EQ(home->getWaveLabel(), nullptr);
    EXPECT_EQ(home->getTopWaveLabel()->text(), "Top Wave 30");
    EXPECT_TRUE(showsLabel("Top Wave 30"));
}

INSTANTIATE_TEST_SUITE_P(ExtraChance, RunFlowTest,
                         testing::Values(FlowCase{"Taken", true}, FlowCase{"Declined", false}), CaseName());

}  // namespace
