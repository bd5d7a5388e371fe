// The battle scene: its node tree, the frame with the speed factor and the link step, and the run's
// state machine from a new run through cleared waves, a lost wave with the extra chance taken or
// declined, to the game over and the result scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameSceneFixture.h"
#include "battle/DiceDot.h"
#include "bridge/Communicator.h"
#include "bridge/GSCommunicator.h"
#include "game/GameBg.h"
#include "game/GameUiLayer.h"
#include "scenes/SplashLayer.h"
#include "support/CaseName.h"

namespace {

// Every test here starts from a fresh store with a best wave of 21, set by the base fixture. A
// test that wants other stored values must write them before startGame, because the scene is built
// there.
class GameSceneTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        soundsBefore = eng::Audio::get().started().size();
    }

    // Sounds with this path started by this test.
    int soundsStarted(const std::string& path) const {
        const auto& s = eng::Audio::get().started();
        // Skips the entries logged before the test began. The offset holds only while the log has
        // not become shorter than it was at the end of SetUp.
        return static_cast<int>(std::count_if(s.begin() + static_cast<long>(soundsBefore), s.end(),
                                              [&](const auto& x) { return x.path == path; }));
    }

    size_t soundsBefore = 0;
};

TEST_F(GameSceneTest, ANewRunBuildsTheBattleTreeAndGrantsTheExtraChanceAgain) {
    store()->setSystemDataTable(UserData::kOneMore, 1);  // used by the previous run
    startGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(runningLayerName(), "GameScene");
    ASSERT_EQ(game->children().size(), 2u);
    eng::Node* gameNode = game->children()[0];
    eng::Node* uiNode = game->children()[1];
    ASSERT_EQ(gameNode->children().size(), 3u);
    EXPECT_EQ(gameNode->children()[0]->className(), "GameBg");
    EXPECT_EQ(gameNode->children()[1]->className(), "EnemyWay");  // above the background
    EXPECT_EQ(gameNode->children()[2]->className(), "Board");     // above the path
    EXPECT_EQ(gameNode->children()[2]->localOrder(), 2);
    ASSERT_EQ(uiNode->children().size(), 1u);
    EXPECT_EQ(uiNode->children()[0]->className(), "GameUiLayer");

    EXPECT_EQ(store()->getSystemData(UserData::kOneMore), 0);
    EXPECT_EQ(gd->playState, PlayState::Playing);
    EXPECT_EQ(gd->stageNum->getNum(), 1);
    EXPECT_EQ(game->getBoard()->getDices()->size(), 1u);
    EXPECT_TRUE(gd->isCountDot) << "the battle counts its pips from its start";
    std::array<int32_t, TransUtils::kColorCount> expected{};
    // A new run's first die has one pip, so its colour counts 1 and the other five stay 0: a die
    // of colour 3 gives {0, 0, 0, 1, 0, 0}.
    expected[static_cast<size_t>(game->getBoard()->getDices()->front()->getColorIndex())] = 1;
    EXPECT_EQ(gd->colorDotCnt, expected) << "the first die is counted from the battle's start";
}

TEST_F(GameSceneTest, TheBackgroundFillsTheScreenInTheInstallationsTint) {
    store()->setSystemDataTable(UserData::kHidden, 29);
    startGame();
    auto* bg = dynamic_cast<GameBg*>(game->children()[0]->children()[0]);
    ASSERT_NE(bg, nullptr);
    const eng::Rect r = bg->getBgSpr()->boundsInWorld();
    EXPECT_NEAR(r.origin.x, 0, 0.01);
    EXPECT_NEAR(r.origin.y, 0, 0.01);
    EXPECT_NEAR(r.size.width, 1242, 0.01);
    EXPECT_NEAR(r.size.height, 2208, 0.01);
    EXPECT_EQ(bg->getBgSpr()->tint(), (eng::Color3{176, 233, 128}));
}

TEST_F(GameSceneTest, TheHowToPopupOpensOnlyForBeginnersStartingANewRun) {
    struct Case {
        int64_t best;
        bool newRun;
        bool shown;
    };
    // The limit lies between 20 and 21: a best wave of 20 still shows the popup on a new run, 21
    // does not. The last case has a beginner's best wave but resumes a run, so the popup stays
    // shut.
    for (const Case c :
         {Case{0, true, true}, Case{20, true, true}, Case{21, true, false}, Case{5, false, false}}) {
        store()->setSystemDataTable(UserData::kBestStage, c.best);
        store()->setSystemDataTable(UserData::kNewGame, c.newRun ? 1 : 0);
        startGame();
        EXPECT_EQ(game->getGameUiLayer()->getIsHowToOn(), c.shown) << "best " << c.best;
    }
}

TEST_F(GameSceneTest, TheBattleRunsAtTheSpeedFactorWhileTimersStayInRealTime) {
    startGame();
    gd->gameSpeed = 4.0f;
    game->stageStart();
    // At speed 4 this is 0.8 s of game time, short of the one second before the first enemy. The
    // next 0.1 s brings it to 1.2 s, enough for exactly one.
    frames(0.2f);
    EXPECT_TRUE(enemies().empty());
    frames(0.1f);
    EXPECT_EQ(enemies().size(), 1u) << "one second of game time in a quarter second";
}

TEST_F(GameSceneTest, NothingMovesWhileTheBattleIsNotRunning) {
    startGame();
    // Without dice nothing can kill the enemy, whose closing animation would also hold it still.
    for (DiceTower* die : *game->getBoard()->getDices()) die->setIsIgnore(true);
    game->getBoard()->cleanBoard();
    game->stageStart();
    frames(1.1f);
    ASSERT_EQ(enemies().size(), 1u);
    frames(0.2f);
    const eng::Vec2 p = enemies().front()->position();
    // Set directly instead of through changePlayState, so no other part of the game reacts and
    // only the scene's own handling of the state is tested. The positions must then match exactly,
    // so not even one step may reach the enemy.
    gd->playState = PlayState::Options;  // options view
    frames(1.0f);
    EXPECT_EQ(enemies().front()->position(), p);
    gd->playState = PlayState::Playing;
    frames(0.1f);
    EXPECT_NE(enemies().front()->position(), p);
}

TEST_F(GameSceneTest, ReadyDiceKeepTheirShotWithoutEnemiesAndALongFrameFiresEveryShotDueInIt) {
    startGame();
    Board* board = game->getBoard();
    DiceTower* first = board->getDices()->front();
    // Marking the die is not enough: cleanBoard takes the marked dice off, and only then is the
    // die generated next the front of the list.
    first->setIsIgnore(true);
    board->cleanBoard();
    board->generateDice(12, TransUtils::kColorSpeed, 1);  // fires every 0.5 s at level 1
    DiceTower* die = board->getDices()->front();
    auto missilesInFlight = [die] {
        size_t n = 0;
        for (DiceDot* dot : die->getDiceDots()) n += dot->getMissiles().size();
        return n;
    };
    // Two intervals of 0.5 s pass, yet readiness is a flag and not a count, so a single shot is
    // kept. That is why one missile, not two, is expected once an enemy comes.
    frames(1.0f);
    EXPECT_TRUE(die->getIsCanAttack());
    EXPECT_EQ(missilesInFlight(), 0u) << "no enemy, no shot";

    gd->stageNum->renewNum(50);  // enemies that survive a few hits
    game->stageStart();
    // runUntil tests its condition before each frame, so it stops right after the frame that
    // brought the enemy. The kept shot must have left by then.
    ASSERT_TRUE(runUntil([this] { return !enemies().empty(); }));
    EXPECT_EQ(missilesInFlight(), 1u) << "the kept shot goes at once";
    die->waveStart();
    // Drops a shot that is already due. Left in place, it would add a fifth to the four that the
    // long step is meant to produce.
    die->setIsCanAttack(false);
    // Every missile shot stays a child of its pip until the frame's actions run: shots are counted
    // by the pips' children across one battle frame alone.
    auto shotNodes = [die] {
        size_t n = 0;
        for (DiceDot* dot : die->getDiceDots()) n += dot->children().size();
        return n;
    };
    const size_t before = shotNodes();
    gd->gameSpeed = 120.0f;  // a 2 s step: four intervals in one frame's slices
    // Called directly because mainLoop would also run the actions, which can take shot nodes off
    // their pips before they are counted. The 2 s step is cut into 120 slices of 1/60 s, and 2 /
    // 0.5 gives the four shots.
    game->update(kFrame);
    gd->gameSpeed = 1.0f;
    EXPECT_EQ(game->getLogicStep().lastSlices(), 120);
    EXPECT_EQ(shotNodes() - before, 4u);
    EXPECT_FALSE(die->getIsCanAttack());
}

TEST_F(GameSceneTest, AClearedWaveAdvancesSavesAtOnceAndLocksInputsForTheSave) {
    startGame();
    ASSERT_TRUE(winWave());
    EXPECT_EQ(gd->stageNum->getNum(), 2);
    EXPECT_TRUE(gd->isWaveClear);
    EXPECT_EQ(store()->getSystemData(UserData::kNewGame), 0) << "a launch resumes this run now";
    // The caller owns the record that the store returns. It is read before any further frame runs,
    // which proves that the save came with the clear and not with the end of the input lock.
    std::unique_ptr<GameRecordData> saved(store()->getGameRecrodData(UserData::kRecordSlot));
    EXPECT_EQ(saved->getProgressData()->stageNum, 2);
    EXPECT_EQ(saved->getProgressData()->coin, gd->coin->getNum());
    EXPECT_EQ(boardOf(saved.get()), liveBoard());

    game->stageStart();  // refused while the save is pending
    EXPECT_FALSE(gd->isWave);
    // The lock lasts 0.6 s: it still holds at 0.5 s and is gone at 0.65 s. Other tests run 0.7 s
    // after a won wave for this reason, since stageStart is refused until then.
    frames(0.5f);
    EXPECT_TRUE(gd->isWaveClear);
    frames(0.15f);
    EXPECT_FALSE(gd->isWaveClear);
    game->stageStart();
    EXPECT_TRUE(gd->isWave);
    EXPECT_EQ(gd->stageNum->getNum(), 2);
}

struct LossCase {
    const char* name;
    bool takeExtraChance;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LossCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class GameSceneLossTest : public GameSceneTest, public ::testing::WithParamInterface<LossCase> {
protected:
    // Call this straight after the run ends, with no frames in between: its times count from that
    // moment. The board rests until 1 s, is on its way at 1.45 s, is down at 1.95 s, and the
    // result scene runs by 2.15 s.
    void expectRunOver() {
        EXPECT_EQ(gd->playState, PlayState::Over);
        EXPECT_EQ(store()->getSystemData(UserData::kNewGame), 1);
        std::unique_ptr<GameRecordData> saved(store()->getGameRecrodData(UserData::kRecordSlot));
        // Cells compare colour and pips only where a die exists, so values left in the emptied
        // cells do not matter.
        EXPECT_EQ(boardOf(saved.get()), std::vector<Cell>(TransUtils::kCellCount)) << "stored board emptied";
        EXPECT_EQ(boardOf(gd->gameRecordData), liveBoard()) << "final board kept for the result scene";
        EXPECT_EQ(soundsStarted("sound/gameover.mp3"), 1);
        // Read only while the battle scene still runs; the last check on it comes before the
        // result scene takes over.
        Board* board = game->getBoard();
        frames(0.9f);
        EXPECT_FLOAT_EQ(board->position().y, 0) << "the board waits 1 s";
        frames(0.55f);
        EXPECT_LT(board->position().y, -100);
        EXPECT_GT(board->position().y, -2508);
        frames(0.5f);
        EXPECT_EQ(runningLayerName(), "GameScene");
        EXPECT_NEAR(board->position().y, -(2208 + 400), 10) << "slid off the bottom";
        frames(0.2f);
        EXPECT_EQ(runningLayerName(), "ResultScene");
    }
};

TEST_P(GameSceneLossTest, ALostWaveOffersOneMoreChancePerRunThenEndsTheRun) {
    startGame();
    ASSERT_TRUE(winWave());
    frames(0.7f);
    const int64_t stage = gd->stageNum->getNum();
    ASSERT_TRUE(loseWave());

    // The offer: frozen battle, the run counted as lost until the player takes the chance.
    EXPECT_EQ(gd->playState, PlayState::Waiting);
    EXPECT_EQ(store()->getSystemData(UserData::kNewGame), 1);
    // The chance is marked as used when the offer appears, before the player answers it.
    EXPECT_EQ(store()->getSystemData(UserData::kOneMore), 1);
    ASSERT_FALSE(enemies().empty());
    const eng::Vec2 frozen = enemies().back()->position();
    frames(1.0f);
    EXPECT_EQ(enemies().back()->position(), frozen);

    if (!GetParam().takeExtraChance) {
        answerOffer(kEndBtn);
        expectRunOver();
        return;
    }
    answerOffer(kOneMoreBtn);
    EXPECT_EQ(store()->getSystemData(UserData::kNewGame), 0);
    EXPECT_TRUE(enemies().empty());
    // The battle stays frozen for about 1.5 s after the chance is taken. Starting a wave has to
    // wait for this, hence the 1.6 s in the restart tests.
    frames(1.35f);
    EXPECT_EQ(gd->playState, PlayState::Waiting);
    frames(0.15f);
    EXPECT_EQ(gd->playState, PlayState::Playing);
    EXPECT_EQ(gd->stageNum->getNum(), stage) << "the lost wave is played again";

    ASSERT_TRUE(loseWave());
    EXPECT_EQ(store()->getSystemData(UserData::kOneMore), 1);
    // No answer is given here: the second loss must end the run by itself, without an offer.
    expectRunOver();
}

INSTANTIATE_TEST_SUITE_P(Offer, GameSceneLossTest,
                         ::testing::Values(LossCase{"Taken", true}, LossCase{"Declined", false}), CaseName());

TEST_F(GameSceneTest, ARunThatUsedItsExtraChanceGetsNoOtherAfterARestart) {
    startGame();
    ASSERT_TRUE(winWave());
    frames(0.7f);
    ASSERT_TRUE(loseWave());
    answerOffer(kOneMoreBtn);
    frames(1.6f);
    // Memory is reset here, so only the stored mark can refuse a second offer. Taking the chance
    // also cleared kNewGame, which makes this launch resume the run; a new run would have granted
    // the chance again.
    relaunch();
    EXPECT_EQ(gd->stageNum->getNum(), 2);
    ASSERT_TRUE(loseWave());
    EXPECT_EQ(gd->playState, PlayState::Over) << "no second offer";
}

TEST_F(GameSceneTest, TheBackKeyGoesToTheHud) {
    startGame();
    ASSERT_EQ(gd->playState, PlayState::Playing);
    eng::Director::get().input().keyReleased(eng::kKeyBack);
    frames(kFrame);
    EXPECT_EQ(gd->playState, PlayState::Options) << "between waves the back key opens the options view";
}

TEST_F(GameSceneTest, WaveAchievementsAreUnlockedShortlyAfterTheTenthWaveIsReached) {
    GSCommunicator::addAndroidIdx(achievementServiceIds());
    startGame();
    auto unlocks = [] {
        std::vector<std::string> ids;
        for (const JavaCall& c : Communicator::calls()) {
            // The first argument is the achievement's id. std::get throws if the call ever passes
            // another type there, which fails the test.
            if (c.method == "unLockAchievements") ids.push_back(std::get<std::string>(c.args.at(0)));
        }
        return ids;
    };
    // Each win adds one to the wave number, so starting from 8 the first win reaches 9 and unlocks
    // nothing, and the second reaches 10.
    gd->stageNum->renewNum(8);
    ASSERT_TRUE(winWave());  // to wave 9
    frames(0.7f);
    EXPECT_TRUE(unlocks().empty());
    ASSERT_TRUE(winWave());  // to wave 10
    frames(0.5f);
    EXPECT_TRUE(unlocks().empty()) << "not before the save step";
    frames(0.15f);
    ASSERT_EQ(unlocks().size(), 1u);
    EXPECT_EQ(unlocks()[0], achievementServiceIds()[0]);
}

TEST_F(GameSceneTest, TheSplashCoversTheFirstBattleAndTheBattleIsBuiltWhenItGoes) {
    gd->isSplash = true;
    store()->setSystemDataTable(UserData::kNewGame, 0);
    // startGame would switch the splash off, so the scene is started by hand. The battle is still
    // unbuilt after 1.5 s and is there by 2.1 s; getBoard is used only after that.
    eng::Director::get().replaceScene(GameScene::createScene(), 0);
    eng::Director::get().mainLoop(kFrame);
    game = runningLayer<GameScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->getIsBuilt());
    frames(1.5f);
    EXPECT_FALSE(game->getIsBuilt());
    frames(0.6f);
    EXPECT_TRUE(game->getIsBuilt());
    EXPECT_FALSE(gd->isSplash);
    EXPECT_NE(game->getBoard(), nullptr);
    EXPECT_EQ(gd->playState, PlayState::Playing);
}

}  // namespace
