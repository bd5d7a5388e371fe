// The pip strip follows the board on every way through the scenes. A die adds its pips when it is made
// in a battle and takes them off when it is freed; scenes are freed a frame after the next one is
// made, so the menu's preview dice and an old battle's dice are freed while a new battle counts. Walks
// seeded random paths between the menu, the battle and the result (start, buy, merge, waves won and
// lost, one more, give up, main menu, home and relaunches), and after every step checks that the
// strip and GameData's totals equal the pips of the dice on the board.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "game/GameUiLayer.h"
#include "game/OptionLayer.h"
#include "game/ProgressNoads.h"
#include "scenes/AppDelegate.h"

namespace {

using Totals = std::array<int32_t, TransUtils::kColorCount>;

struct SavedDie {
    int cell, colour, pips;
};

class PipTotalPathTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        store()->setSystemDataTable(UserData::kRateRate, 0);
        // Past the beginner's how-to page, which would hold the battle.
        store()->setSystemDataTable(UserData::kBestStage, 21);
    }

    // A run saved between waves with these dice on its board.
    void saveRun(const std::vector<SavedDie>& dice) {
        auto record = std::make_unique<GameRecordData>();
        for (const SavedDie& d : dice) {
            DiceData* cell = (*record->getDiceDatas())[static_cast<size_t>(d.cell)];
            cell->isExist = true;
            cell->colorType = d.colour;
            cell->level = d.pips;
        }
        record->getProgressData()->stageNum = 5;
        store()->setGameRecrodData(UserData::kRecordSlot, record.get());
        store()->setSystemDataTable(UserData::kNewGame, 0);
    }

    // A new process: nothing in memory survives, and the game launches as the programs launch it.
    void relaunch() {
        eng::Director::get().reset();
        openDesignView();
        gd->dataInit();
        gd->isCountDot = false;
        ASSERT_TRUE(app.launch());
        ASSERT_TRUE(runUntil([this] { return built(); }, 5)) << "the first scene after the splash";
        frames(kFrame);
    }

    bool built() const {
        if (auto* menu = runningLayer<MenuScene>()) return menu->getIsBuilt();
        if (auto* battle = runningLayer<GameScene>()) return battle->getIsBuilt();
        return runningLayer<ResultScene>() != nullptr;
    }

    bool leaveFor(const std::function<bool()>& arrived) {
        return runUntil([&] { return arrived() && built(); }, 8);
    }

    // The pips of the dice on the battle board, per colour (the logo die has none to show).
    static Totals boardPips(GameScene* battle) {
        Totals out{};
        for (DiceTower* die : *battle->getBoard()->getDices())
            if (!die->getIsIgnore() && !die->isTalvex())
                out[static_cast<size_t>(die->getColorIndex())] += die->getDiceDotNum();
        return out;
    }

    static std::string text(const Totals& t) {
        std::string s;
        for (int32_t n : t) s += (s.empty() ? "" : ",") + std::to_string(n);
        return s;
    }

    // In a battle the strip and the totals are the board's; elsewhere the totals are never negative.
    void expectStripFollowsBoard() {
        frames(2 * kFrame);
        for (int32_t n : gd->colorDotCnt) ASSERT_GE(n, 0) << "totals " << text(gd->colorDotCnt);
        GameScene* battle = runningLayer<GameScene>();
        if (battle == nullptr || !battle->getIsBuilt()) return;
        const Totals board = boardPips(battle);
        ASSERT_EQ(text(gd->colorDotCnt), text(board)) << "GameData's totals against the board";
        Totals strip{};
        ProgressNoads* noads = battle->getGameUiLayer()->getProgressNoads();
        for (int c = 0; c < TransUtils::kColorCount; ++c)
            strip[static_cast<size_t>(c)] = std::stoi(noads->getCountLabel(c)->text());
        ASSERT_EQ(text(strip), text(board)) << "the strip against the board";
    }

    // --- the player's moves ---

    void start() {
        tap(centreOf(runningLayer<MenuScene>()->getPlayBtn()));
        ASSERT_TRUE(leaveFor([this] { return runningLayer<GameScene>() != nullptr; }));
        game = runningLayer<GameScene>();
    }

    void leaveByOptions(bool giveUp) {
        game = runningLayer<GameScene>();
        frames(0.6f);
        tap(centreOf(game->getGameUiLayer()->getOptionBtn()));
        frames(0.6f);
        ASSERT_EQ(gd->playState, PlayState::Options);
        OptionLayer* panel = game->getGameUiLayer()->getOptionLayer();
        tap(centreOf(giveUp ? panel->getGiveUpBtn() : panel->getMainMenuBtn()));
        ASSERT_TRUE(leaveFor([this] { return runningLayer<MenuScene>() != nullptr; }));
    }

    void buy() {
        game = runningLayer<GameScene>();
        gd->coin->renewNum(1000000);
        tap(centreOf(game->getGameUiLayer()->getSpawnBtn()));
        frames(0.3f);
    }

    // Drags a die onto its first twin; false when the board has no two equal dice.
    bool merge() {
        game = runningLayer<GameScene>();
        DiceList& dice = *game->getBoard()->getDices();
        for (DiceTower* a : dice)
            for (DiceTower* b : dice)
                if (a != b && !a->getIsIgnore() && !b->getIsIgnore() &&
                    a->getColorIndex() == b->getColorIndex() && a->getDiceDotNum() == b->getDiceDotNum() &&
                    !a->isTalvex()) {
                    const eng::Vec2 from = TransUtils::diceIndexToWorldPos(a->getPosIndex());
                    const eng::Vec2 to = TransUtils::diceIndexToWorldPos(b->getPosIndex());
                    eng::Director::get().input().touchDown(8, from);
                    frames(kFrame);
                    eng::Director::get().input().touchMove(8, to);
                    frames(kFrame);
                    eng::Director::get().input().touchUp(8, to);
                    frames(0.3f);
                    return true;
                }
        return false;
    }

    // Loses a wave, then takes the extra chance or goes on to the result.
    void lose(bool oneMore) {
        game = runningLayer<GameScene>();
        ASSERT_TRUE(loseWave());
        if (gd->playState == PlayState::Waiting) {
            answerOffer(oneMore ? kOneMoreBtn : kEndBtn);
            if (oneMore) {
                frames(1.6f);
                return;
            }
        }
        ASSERT_TRUE(leaveFor([this] { return runningLayer<ResultScene>() != nullptr; }));
        frames(1.1f);
    }

    void home() {
        tap(centreOf(runningLayer<ResultScene>()->getHomeBtn()));
        ASSERT_TRUE(leaveFor([this] { return runningLayer<MenuScene>() != nullptr; }));
    }

    // The moves open in the running scene, by name, and the one picked.
    void step(std::mt19937& rng, std::string& path) {
        std::vector<std::pair<const char*, std::function<void()>>> moves = {
            {"relaunch", [this] { relaunch(); }}};
        if (runningLayer<MenuScene>()) {
            moves.push_back({"start", [this] { start(); }});
            moves.push_back({"start", [this] { start(); }});
        } else if (runningLayer<ResultScene>()) {
            moves.push_back({"home", [this] { home(); }});
        } else if (runningLayer<GameScene>()) {
            moves.push_back({"buy", [this] { buy(); }});
            moves.push_back({"buy", [this] { buy(); }});
            moves.push_back({"merge", [this] { merge(); }});
            moves.push_back({"merge", [this] { merge(); }});
            moves.push_back({"win", [this] {
                                 game = runningLayer<GameScene>();
                                 ASSERT_TRUE(winWave());
                                 frames(0.7f);
                             }});
            moves.push_back({"lose, one more", [this] { lose(true); }});
            moves.push_back({"lose, end", [this] { lose(false); }});
            moves.push_back({"main menu", [this] { leaveByOptions(false); }});
            moves.push_back({"give up", [this] { leaveByOptions(true); }});
        }
        auto& [name, move] = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
        path += std::string(" -> ") + name;
        move();
    }

    AppDelegate app;
};

// The way it was found: a resumed run, its options' main menu, and a new start of the same run.
TEST_F(PipTotalPathTest, AResumedRunLeftForTheMenuAndStartedAgainShowsItsBoard) {
    saveRun({{0, 0, 3}, {1, 2, 2}, {7, 3, 1}, {8, 3, 6}, {12, 4, 7}});
    relaunch();
    ASSERT_NE(runningLayer<GameScene>(), nullptr);
    expectStripFollowsBoard();
    EXPECT_EQ(text(gd->colorDotCnt), "3,0,2,7,0,0");
    leaveByOptions(false);
    start();
    frames(2.0f);
    expectStripFollowsBoard();
    EXPECT_EQ(text(gd->colorDotCnt), "3,0,2,7,0,0") << "the menu's preview dice took theirs off the battle's";
}

TEST_F(PipTotalPathTest, AMergeAfterTheMenuLeavesNoNegativeTotal) {
    saveRun({{0, 0, 3}, {1, 0, 3}});
    relaunch();
    leaveByOptions(false);
    start();
    ASSERT_TRUE(merge());
    expectStripFollowsBoard();
    int32_t sum = 0;
    for (int32_t n : gd->colorDotCnt) sum += n;
    EXPECT_EQ(sum, 4) << "one die of four pips, whatever its colour";
}

TEST_F(PipTotalPathTest, RandomPathsBetweenTheScenesKeepTheStripOnTheBoard) {
    constexpr int kPaths = 6;
    constexpr int kSteps = 24;
    for (uint32_t seed = 1; seed <= kPaths; ++seed) {
        store()->setSystemDataTable(UserData::kOneMore, 0);
        saveRun({{0, 0, 3}, {1, 2, 2}, {6, 0, 3}, {7, 3, 1}, {8, 3, 6}, {12, 4, 7}});
        eng::Random::seed(seed);
        std::mt19937 rng(seed);
        std::string path = "launch";
        relaunch();
        for (int i = 0; i < kSteps && !HasFatalFailure(); ++i) {
            step(rng, path);
            if (HasFatalFailure()) break;
            expectStripFollowsBoard();
        }
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed << ", path: " << path;
            return;
        }
    }
}

}  // namespace
