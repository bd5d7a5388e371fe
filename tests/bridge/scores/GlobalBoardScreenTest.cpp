// The leaderboard's global tab as a player meets it, over a client that answers as the service
// would: the consent it asks for before anything is sent, the board and the player's place once
// agreed, the service out of reach, and the tabs between the two lists and the two periods.
#include <gmock/gmock.h>

#include <map>

#include "bridge/ReplayWatch.h"
#include "bridge/native/GlobalBoardScreen.h"
#include "bridge/native/LeaderboardScreen.h"
#include "bridge/native/NativeGameService.h"
#include "bridge/scores/ScoresAddress.h"
#include "bridge/scores/ScoresClient.h"
#include "support/FreshGameFixture.h"

namespace {

using testing::Contains;
using testing::IsSupersetOf;
using testing::Not;

const std::string kMe(32, 'c');

// Answers each request by the first canned path its address holds; what it was asked, in order.
class CannedClient : public eng::HttpClient {
public:
    // The answer is picked here but handed over in deliver(), so a request keeps the answer that
    // was canned when it was sent, even if the test changes the list afterwards. The address must
    // hold "/v1/", since substr throws when find returns npos.
    void send(eng::HttpRequest request, eng::HttpDone done) override {
        asked.push_back(request.method + " " + request.url.substr(request.url.find("/v1/")));
        eng::HttpResponse r;
        // A request that no canned path matches keeps this error, which is how a test plays a
        // service out of reach: it leaves the path out.
        r.error = "no answer";
        for (const auto& [path, answer] : answers)
            if (request.url.find(path) != std::string::npos) r = answer;
        waiting.emplace_back(r, std::move(done));
    }
    void deliver() override {
        // The queue is emptied before the callbacks run, because a callback may send again: that
        // request then joins the new queue and waits for the next deliver() instead of growing the
        // vector being walked.
        auto due = std::move(waiting);
        waiting.clear();
        for (auto& [r, done] : due) done(r);
    }
    size_t pending() const override { return waiting.size(); }

    std::vector<std::pair<std::string, eng::HttpResponse>> answers;
    std::vector<std::string> asked;
    std::vector<std::pair<eng::HttpResponse, eng::HttpDone>> waiting;
};

// Values go in unescaped, so a name or player id must hold no quote or backslash. The run id is
// one letter repeated, so 'a' becomes the 32 letters that the log's path is checked for.
std::string entry(int rank, char run, const std::string& player, const std::string& name, int wave) {
    return "{\"rank\":" + std::to_string(rank) + ",\"run\":\"" + std::string(32, run) + "\",\"player\":\"" +
           player + "\",\"name\":\"" + name + "\",\"named\":true,\"wave\":" + std::to_string(wave) + "}";
}

// Walks depth first, a parent's text before its children's. A hidden label is left out, and a null
// node adds nothing, so a missing screen yields an empty list. A check that a text is absent would
// pass on that, so pair it with one for a text that is present.
void collectTexts(const eng::Node* node, std::vector<std::string>& out) {
    if (node == nullptr) return;
    if (auto* label = dynamic_cast<const eng::Label*>(node); label && label->visibleInTree())
        out.push_back(label->text());
    for (const eng::Node* child : node->children()) collectTexts(child, out);
}

class GlobalBoardScreenTest : public FreshGameFixture {
protected:
    // install() takes over the client, and the raw pointer kept here is for canning answers and
    // reading what was asked while it is installed. The address just has to be valid and
    // non-empty, as the canned client answers in memory.
    void SetUp() override {
        FreshGameFixture::SetUp();
        auto canned = std::make_unique<CannedClient>();
        client = canned.get();
        eng::HttpClient::install(std::move(canned));
        ASSERT_TRUE(ScoresAddress::set("http://127.0.0.1:9"));
        ScoresClient::get().reset();
        NativeGameService::setConnected(true);
        NativeGameService::closeScreen();
    }
    // Closes the screen and resets the scores client while the canned client is still installed,
    // then removes it and clears the address, so that none of this process-wide state reaches the
    // next test.
    void TearDown() override {
        // A test's opener holds its own locals.
        ReplayWatch::install(nullptr);
        NativeGameService::closeScreen();
        ScoresClient::get().reset();
        eng::HttpClient::install(nullptr);
        ScoresAddress::set("");
        FreshGameFixture::TearDown();
    }

    // An identity that agreed, as a past launch left it.
    static void agreed() {
        // The identity must be saved before resume(), which picks it up as after a relaunch. Its
        // next run is already filled in, so resuming has no need to ask the service for one.
        ScoresIdentity id;
        id.player = kMe;
        id.secret = std::string(64, 'd');
        id.consented = true;
        id.next = {std::string(32, 'e'), 0, 7};
        ASSERT_TRUE(id.save());
        ScoresClient::get().resume();
    }

    void board(const std::string& top, const std::string& rank) {
        client->answers = {{"/v1/top", {200, top, ""}}, {"/rank", {200, rank, ""}}};
    }

    // Looks at the running scene's direct children and gives the first of type T, or null when
    // there is none. The scene keeps ownership, so look it up again after anything that may change
    // screens.
    template <class T>
    static T* screen() {
        for (eng::Node* child : eng::Director::get().runningScene()->children())
            if (auto* s = dynamic_cast<T*>(child)) return s;
        return nullptr;
    }
    static std::vector<std::string> textsOf(eng::Node* node) {
        std::vector<std::string> out;
        collectTexts(node, out);
        return out;
    }
    void tap(float x, float y) {
        eng::Director::get().input().touchDown(0, {x, y});
        eng::Director::get().input().touchUp(0, {x, y});
        frames(0.05f);
    }

    CannedClient* client = nullptr;
};

// The tabs' and buttons' centres on the panel.
constexpr float kDeviceTabX = 330, kGlobalTabX = 750, kTabY = 1845;
constexpr float kWeekX = 600, kPeriodY = 1709;
constexpr float kAgreeX = 621, kAgreeY = 864;
constexpr float kWatchX = 1027, kFirstRowY = 1590;

TEST_F(GlobalBoardScreenTest, BeforeThePlayerAgreesItSaysWhatIsSentAndSendsNothing) {
    NativeGameService::openLeaderBoard("");
    ASSERT_THAT(textsOf(screen<LeaderboardScreen>()),
                IsSupersetOf({LeaderboardScreen::kDeviceTab, LeaderboardScreen::kGlobalTab}));
    tap(kGlobalTabX, kTabY);
    GlobalBoardScreen* consent = screen<GlobalBoardScreen>();
    ASSERT_NE(consent, nullptr);
    const std::vector<std::string> shown = textsOf(consent);
    for (const std::string& line : GlobalBoardScreen::consentLines())
        if (!line.empty()) {
            EXPECT_THAT(shown, Contains(line));
        }
    EXPECT_THAT(shown, Contains(GlobalBoardScreen::kAgreeText));
    frames(0.5f);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(client->asked.empty()) << client->asked.front();

    // Agreeing makes the identity, and the tab then reads the board.
    client->answers = {
        {"/v1/identities",
         {201, "{\"player\":\"" + kMe + "\",\"secret\":\"" + std::string(64, 'd') + "\"}", ""}}};
    tap(kAgreeX, kAgreeY);
    // Read back through load() rather than from the client, so this shows the consent was saved
    // and not just held in memory.
    EXPECT_TRUE(ScoresIdentity::load().consented);
    const std::vector<std::string> after = textsOf(screen<GlobalBoardScreen>());
    EXPECT_THAT(after, Contains(GlobalBoardScreen::kAllTimeText));
    EXPECT_THAT(after, Not(Contains(GlobalBoardScreen::kAgreeText)));
    frames(0.1f);
    EXPECT_THAT(client->asked, Contains("POST /v1/identities"));
    EXPECT_THAT(client->asked, Contains("GET /v1/top?period=all&count=10"));
}

TEST_F(GlobalBoardScreenTest, TheBoardListsTheTopAndThePlayersPlaceWithItsNeighbours) {
    agreed();
    // Ranks 1 and 2 are in both answers, but #3 with its name and wave is in the rank answer
    // alone, so finding it proves that the neighbours are listed too.
    board("{\"week\":\"2027-W01\",\"entries\":[" + entry(1, 'a', std::string(32, '1'), "Ann", 41) + "," +
              entry(2, 'b', kMe, "Dice Lord", 30) + "]}",
          "{\"week\":\"2027-W01\",\"rank\":2,\"entries\":[" + entry(1, 'a', std::string(32, '1'), "Ann", 41) +
              "," + entry(2, 'b', kMe, "Dice Lord", 30) + "," +
              entry(3, 'f', std::string(32, '2'), "Player-222222", 9) + "]}");
    NativeGameService::showGlobalBoard(ScoresClient::Period::All);
    frames(0.1f);
    const std::vector<std::string> shown = textsOf(screen<GlobalBoardScreen>());
    EXPECT_THAT(shown, IsSupersetOf({"#1", "Ann", "Wave 41", "#2", "Dice Lord", "Wave 30",
                                     GlobalBoardScreen::kYourPlaceHeading, "#3", "Player-222222", "Wave 9"}));
    EXPECT_THAT(shown, Not(Contains(GlobalBoardScreen::kLoadingText)));
    EXPECT_THAT(client->asked, Contains("GET /v1/players/" + kMe + "/rank?period=all&reach=2"));
}

TEST_F(GlobalBoardScreenTest, WhatTheBoardSaysWhenItHasNothingToList) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, eng::HttpResponse>> answers;
        const char* shown;
    };
    // A status of 500 must show the same text as no answer at all. For the empty board "/rank" has
    // no canned answer, yet the empty text is still expected. In the last case the top has an
    // entry and rank 0 stands for a player without a place.
    const Case cases[] = {
        {"the service out of reach", {}, GlobalBoardScreen::kUnreachableText},
        {"the service failing",
         {{"/v1/top", {500, "{\"error\":\"internal\"}", ""}}},
         GlobalBoardScreen::kUnreachableText},
        {"no verified run yet",
         {{"/v1/top", {200, "{\"week\":\"2027-W01\",\"entries\":[]}", ""}}},
         GlobalBoardScreen::kEmptyText},
        {"the player not on it",
         {{"/v1/top", {200, "{\"entries\":[" + entry(1, 'a', std::string(32, '1'), "Ann", 41) + "]}", ""}},
          {"/rank", {200, "{\"rank\":0,\"entries\":[]}", ""}}},
         GlobalBoardScreen::kNoPlaceText},
    };
    agreed();
    for (const Case& c : cases) {
        client->answers = c.answers;
        NativeGameService::showGlobalBoard(ScoresClient::Period::All);
        frames(0.1f);
        EXPECT_THAT(textsOf(screen<GlobalBoardScreen>()), Contains(c.shown)) << c.name;
    }
}

TEST_F(GlobalBoardScreenTest, TheTabsLeadToThisDevicesListAndToThisWeek) {
    agreed();
    board("{\"entries\":[]}", "{\"rank\":0,\"entries\":[]}");
    NativeGameService::showGlobalBoard(ScoresClient::Period::All);
    frames(0.1f);
    tap(kWeekX, kPeriodY);
    frames(0.1f);
    EXPECT_THAT(client->asked, Contains("GET /v1/top?period=week&count=10"));
    tap(kDeviceTabX, kTabY);
    EXPECT_NE(screen<LeaderboardScreen>(), nullptr);
    EXPECT_EQ(screen<GlobalBoardScreen>(), nullptr) << "one screen at a time";
}

TEST_F(GlobalBoardScreenTest, WatchOnAnEntryPlaysTheRunsLogFromTheService) {
    agreed();
    const std::string top = "{\"entries\":[" + entry(1, 'a', std::string(32, '1'), "Ann", 41) + "]}";
    // The length is given because the bytes hold a zero: 9 before it, the zero itself and 3 after
    // make 13. Built from the literal alone, the string would stop at 9 and a log cut at its zero
    // would go unnoticed.
    const std::string log("the run's\0log", 13);
    client->answers = {{"/v1/top", {200, top, ""}},
                       {"/rank", {200, "{\"rank\":0,\"entries\":[]}", ""}},
                       {"/v1/runs/" + std::string(32, 'a') + "/log", {200, log, ""}}};
    std::vector<std::pair<std::string, std::string>> watched;
    ReplayWatch::install(
        [&](const std::string& bytes, const std::string& title) { watched.emplace_back(bytes, title); });
    NativeGameService::showGlobalBoard(ScoresClient::Period::All);
    frames(0.1f);
    EXPECT_THAT(textsOf(screen<GlobalBoardScreen>()), Contains(GlobalBoardScreen::kWatchText));
    tap(kWatchX, kFirstRowY);
    frames(0.1f);
    EXPECT_THAT(client->asked, Contains("GET /v1/runs/" + std::string(32, 'a') + "/log"));
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(watched[0].first, log);
    EXPECT_EQ(watched[0].second, "Ann, wave 41");

    // Without a way to watch, no entry offers it.
    ReplayWatch::install(nullptr);
    // The board is opened anew once the watcher is gone. Finding "Ann" below shows that the list
    // did load, so the missing button text is not just an empty board.
    NativeGameService::showGlobalBoard(ScoresClient::Period::All);
    frames(0.1f);
    const std::vector<std::string> shown = textsOf(screen<GlobalBoardScreen>());
    EXPECT_THAT(shown, Contains("Ann"));
    EXPECT_THAT(shown, Not(Contains(GlobalBoardScreen::kWatchText)));
}

TEST_F(GlobalBoardScreenTest, AnAnswerAfterTheScreenClosedChangesNothing) {
    agreed();
    board("{\"entries\":[" + entry(1, 'a', std::string(32, '1'), "Ann", 41) + "]}",
          "{\"rank\":0,\"entries\":[]}");
    NativeGameService::showGlobalBoard(ScoresClient::Period::All);
    GlobalBoardScreen* first = screen<GlobalBoardScreen>();
    // The reference keeps the node alive past closeScreen(), so its labels can still be read once
    // the late answers have been delivered.
    eng::RefPtr<GlobalBoardScreen> held(first);
    NativeGameService::closeScreen();
    frames(0.1f);
    EXPECT_THAT(textsOf(first), Not(Contains("Ann")));
}

TEST_F(GlobalBoardScreenTest, WithoutAnAddressTheLeaderboardHasOnlyThisDevicesTab) {
    agreed();
    ASSERT_TRUE(ScoresAddress::set(""));
    NativeGameService::openLeaderBoard("");
    const std::vector<std::string> shown = textsOf(screen<LeaderboardScreen>());
    EXPECT_THAT(shown, Contains(LeaderboardScreen::kDeviceTab));
    EXPECT_THAT(shown, Not(Contains(LeaderboardScreen::kGlobalTab)));
    tap(kGlobalTabX, kTabY);
    frames(0.1f);
    EXPECT_EQ(screen<GlobalBoardScreen>(), nullptr);
    // The record covers the whole test, so this also holds agreed() to sending nothing while the
    // address was still set.
    EXPECT_TRUE(client->asked.empty());
}

}  // namespace
