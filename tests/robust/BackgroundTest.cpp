// Going to the background (a window minimised, a page hidden, an app switched away from) must end
// nothing a player would miss: the store is consistent at every instant, so the app neither flushes
// nor writes anything then, and a phone that kills the app in the background finds the file as it was.
// At each moment of a run that matters, the file and the store journal are compared before and after
// the app goes to the background and comes back, and the battle goes on from where it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "KilledRun.h"
#include "battle/GameSceneFixture.h"
#include "scenes/AppDelegate.h"
#include "store/StoreJournal.h"
#include "support/CaseName.h"

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class BackgroundTest : public GameSceneFixture {
protected:
    // The journal is read from the environment at the store's first use in this process.
    static void SetUpTestSuite() {
        journal = (std::filesystem::temp_directory_path() / ("talvex-background-" + std::to_string(getpid())))
                      .string();
        setenv(StoreJournal::kVariable, journal.c_str(), 1);
    }
    static void TearDownTestSuite() {
        unsetenv(StoreJournal::kVariable);
        std::error_code ec;
        std::filesystem::remove(journal, ec);
    }

    void expectNothingWrittenInTheBackground() {
        ASSERT_TRUE(StoreJournal::enabled());
        const std::string file = dataDir->databaseFile();
        const std::string before = bytesOf(file);
        const size_t writes = KilledRun::journalEntries(journal).size();
        ASSERT_GT(writes, 0u) << "the journal sees the store's writes";
        const int64_t stage = gd->stageNum->getNum(), coins = gd->coin->getNum();
        const size_t dice = game->getBoard()->getDices()->size(), foes = enemies().size();

        app.enterBackground();
        EXPECT_FALSE(eng::Director::get().isAnimating());
        EXPECT_EQ(bytesOf(file), before) << "the file changed on going to the background";
        EXPECT_FALSE(std::filesystem::exists(file + "-journal")) << "a write is open in the background";
        app.enterForeground();
        EXPECT_TRUE(eng::Director::get().isAnimating());

        EXPECT_EQ(KilledRun::journalEntries(journal).size(), writes) << "the store was written";
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_EQ(gd->stageNum->getNum(), stage);
        EXPECT_EQ(gd->coin->getNum(), coins);
        EXPECT_EQ(game->getBoard()->getDices()->size(), dice);
        EXPECT_EQ(enemies().size(), foes) << "the wave goes on where it was";
    }

    static std::string journal;
    AppDelegate app;
};

std::string BackgroundTest::journal;

class BackgroundAt : public BackgroundTest, public testing::WithParamInterface<size_t> {
public:
    void winOne() {
        ASSERT_TRUE(winWave());
        frames(1.0f);
    }
    void spawnOne() {
        gd->coin->renewNum(1000);
        ASSERT_TRUE(game->getBoard()->spawnDice());
    }
    void startWave() {
        game->stageStart();
        frames(1.0f);
    }
    void clearAndHold() {
        game->stageStart();
        ASSERT_TRUE(runUntil([this] {
            for (Enemy* e : enemies()) e->demaged(e->getHp() + 1, false);
            return gd->isWaveClear;
        }));
    }
    void offer() {
        ASSERT_TRUE(loseWave());
        ASSERT_EQ(gd->playState, PlayState::Waiting);
    }
};

struct Moment {
    const char* name;
    std::function<void(BackgroundAt&)> reach;
};

const Moment kMoments[] = {
    {"between waves after a cleared wave", [](BackgroundAt& t) { t.winOne(); }},
    {"between waves after a purchase",
     [](BackgroundAt& t) {
         t.winOne();
         t.spawnOne();
     }},
    {"in the middle of a wave", [](BackgroundAt& t) { t.startWave(); }},
    {"while a cleared wave's save is pending", [](BackgroundAt& t) { t.clearAndHold(); }},
    {"while the extra chance is offered", [](BackgroundAt& t) { t.offer(); }},
};

TEST_P(BackgroundAt, NothingIsWrittenAndTheRunGoesOn) {
    const Moment& m = kMoments[GetParam()];
    SCOPED_TRACE(m.name);
    ASSERT_NE(startGame(), nullptr);
    eng::Director::get().startAnimation();
    m.reach(*this);
    if (HasFatalFailure()) return;
    expectNothingWrittenInTheBackground();
}

INSTANTIATE_TEST_SUITE_P(Moments, BackgroundAt, testing::Range<size_t>(0, std::size(kMoments)),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return CaseName::clean(kMoments[info.param].name);
                         });

}  // namespace
