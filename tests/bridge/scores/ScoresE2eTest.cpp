// The desktop game against a scores service on loopback, end to end, as a player meets it: agree on
// the global tab, play a run to its end, and see the run on the global tab of the next launch once
// the service replayed it with the game's own verifier. Played through `talvex --headless`, whose
// `settle` lets the network's answers in at fixed points of the script.
#include <gmock/gmock.h>
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "ScoresService.h"
#include "bridge/scores/ScoresIdentity.h"
#include "support/DriverRun.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

using namespace std::chrono_literals;
using testing::IsSupersetOf;

// Where the player taps, in design units: the menu's leaderboard and play buttons, the screens'
// global tab and agree button, the battle's start and fast buttons, the lost wave's end button.
constexpr Point kRank{621, 160}, kGlobalTab{750, 1845}, kAgree{621, 864};
constexpr Point kPlay{621, 1878}, kStart{621, 1878}, kFast{1142, 435}, kEnd{801, 1104};
constexpr double kSplash = 4;
constexpr double kFastSpeed = 12;

class ScoresE2eTest : public ::testing::Test {
protected:
    void startService() {
        ScoresConfig c;
        c.dataDir = dir.file("service");
        // The built game verifies its own runs.
        c.verifiers[TALVEX_BUILD_COMMIT] = TALVEX_BINARY;
        // A sanitizer's game reserves terabytes of address space for its shadow memory at start.
        if (kSanitized) c.verifyMemoryBytes = 0;
        c.workers = 1;
        c.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
        service = std::make_unique<ScoresService>(c);
        std::string why;
        ASSERT_TRUE(service->start(why)) << why;
        address = "http://127.0.0.1:" + std::to_string(service->port());
    }
    void TearDown() override {
        if (service) service->stop();
    }

    RunResult play(const std::string& name, const Script& s, double seconds) {
        dir.write(name + ".txt", s.text);
        return runTalvex(
            {"--headless", "--data", "game", "--seed", "5", "--scores", address, "--script", name + ".txt",
             "--seconds", fmt(seconds), "--dump", name + ".json", "--screenshot", name + ".png"},
            dir.path(), 300);
    }

    // The run's state once the service has judged it, or the last one seen after two minutes.
    std::string judged(const std::string& run, int& wave) {
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        for (;;) {
            httplib::Client client("127.0.0.1", service->port());
            const httplib::Result r = client.Get(("/v1/runs/" + run).c_str());
            const Json j = parseOrFail(r ? r->body : std::string("{}"));
            const std::string state = j["state"].string;
            wave = static_cast<int>(j["wave"].number);
            if (state == "verified" || state == "failed" || std::chrono::steady_clock::now() > deadline)
                return state + " " + j["reason"].string;
            std::this_thread::sleep_for(100ms);
        }
    }

    TempDir dir;
    std::unique_ptr<ScoresService> service;
    std::string address;
};

TEST_F(ScoresE2eTest, ARunFinishedOnTheDesktopIsVerifiedAndListedOnTheGlobalTab) {
    startService();
    if (HasFatalFailure()) return;
    // Agree on the global tab, then play with the one die a run starts with until a wave is lost (the
    // taps after it, on the result and the next run, change no best).
    Script s;
    s.t = kSplash;
    s.tap(kRank);
    s.wait(0.5);
    s.tap(kGlobalTab);
    s.wait(0.5);
    s.tap(kAgree);
    s.wait(0.5);
    s.settle();
    s.wait(0.5);
    s.back();
    s.wait(1);
    s.tap(kPlay);
    s.wait(3);
    s.back();  // the how-to popup
    s.wait(1);
    for (int wave = 1; wave <= 15; ++wave) {
        s.tap(kStart);
        s.wait(0.2);
        s.down(kFast);
        s.wait((wave + 17.0) / kFastSpeed + 0.5);
        s.up(kFast);
        s.wait(0.1);
        s.tap(kEnd);  // the extra-chance offer's end; between two cells of the board otherwise
        s.wait(2.9);
    }
    s.wait(3);
    s.settle();
    const double end = s.t + 0.5;
    RunResult first = play("run", s, end);
    ASSERT_EQ(first.status, 0) << first.err;

    const ScoresIdentity id =
        ScoresIdentity::parse(dir.read("game/" + std::string(ScoresIdentity::kFileName)));
    ASSERT_TRUE(id.hasIdentity());
    ASSERT_FALSE(id.started.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("game/scores-outbox")) &&
                 !std::filesystem::is_empty(dir.file("game/scores-outbox")))
        << "the submission went out";
    int wave = 0;
    EXPECT_EQ(judged(id.started.front().run, wave), "verified ");
    EXPECT_GT(wave, 1);

    // The next launch shows it on the global tab.
    Script look;
    look.t = kSplash;
    look.tap(kRank);
    look.wait(0.5);
    look.tap(kGlobalTab);
    look.wait(0.5);
    look.settle();
    RunResult second = play("board", look, look.t + 0.5);
    ASSERT_EQ(second.status, 0) << second.err;
    std::vector<std::string> shown;
    const Json board = parseOrFail(dir.read("board.json"));
    for (const Json& l : board["labels"].items)
        if (l["visible"].boolean) shown.push_back(l["text"].string);
    EXPECT_THAT(shown, IsSupersetOf({std::string("#1"), id.shownName(), "Wave " + std::to_string(wave),
                                     std::string("Your place")}));
}

}  // namespace
