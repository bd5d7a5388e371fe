// The game's scores client against a real scores service on loopback, started in process: nothing
// goes out before the player agreed; then the identity is made once and kept on the device only, a
// ranked run is started, and a submission made while the service was unreachable waits in the
// outbox through a relaunch and goes out when the service answers. The secret never reaches the log.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "ScoresService.h"
#include "bridge/scores/ScoresAddress.h"
#include "bridge/scores/ScoresClient.h"
#include "bridge/scores/ScoresOutbox.h"
#include "engine/platform/net/HttplibClient.h"
#include "store/RunLogTable.h"
#include "store/UserData.h"
#include "support/FreshGameFixture.h"
#include "support/Subprocess.h"

namespace {

using namespace std::chrono_literals;

// Counts what the game sends, and passes it on to the real client.
class CountingClient : public eng::HttplibClient {
public:
    void send(eng::HttpRequest request, eng::HttpDone done) override {
        sent.push_back(request.method + " " + request.url.substr(request.url.find("/v1/")));
        eng::HttplibClient::send(std::move(request), std::move(done));
    }
    std::vector<std::string> sent;
};

std::vector<std::string> logLines;
void keepLine(const char* line) { logLines.emplace_back(line); }

class ScoresClientTest : public FreshGameFixture {
protected:
    void SetUp() override {
        FreshGameFixture::SetUp();
        ScoresConfig c;
        c.dataDir = serviceDir.file("data");
        c.now = [] { return int64_t{1798804800}; };
        c.workers = 1;
        service = std::make_unique<ScoresService>(c);
        std::string why;
        ASSERT_TRUE(service->start(why)) << why;
        auto counting = std::make_unique<CountingClient>();
        client = counting.get();
        eng::HttpClient::install(std::move(counting));
        ASSERT_TRUE(ScoresAddress::set("http://127.0.0.1:" + std::to_string(service->port())));
        ScoresClient::get().reset();
        logLines.clear();
        eng::setLogSink(keepLine);
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        ScoresClient::get().reset();
        eng::HttpClient::install(nullptr);
        ScoresAddress::set("");
        service->stop();
        FreshGameFixture::TearDown();
    }

    // Frames until nothing is in flight (and `also` holds), or ten seconds have passed.
    void settle(const std::function<bool()>& also = [] { return true; }) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        do {
            eng::Director::get().mainLoop(kFrame);
            std::this_thread::sleep_for(2ms);
        } while ((eng::HttpClient::get().pending() > 0 || !also()) &&
                 std::chrono::steady_clock::now() < deadline);
    }

    // A finished best run's log in the store, as the recorder leaves it.
    static void storeBestLog(const std::string& bytes) {
        UserData* store = UserData::getInstance();
        sqlite3* db = store->sqlistOpen();
        ASSERT_TRUE(RunLogTable::append(db, std::vector<uint8_t>(bytes.begin(), bytes.end())));
        ASSERT_TRUE(RunLogTable::finishRun(db, true));
        store->sqlistClose(db);
    }

    // What was sent to addresses holding `part`, in order.
    std::vector<std::string> sentTo(const std::string& part) const {
        std::vector<std::string> out;
        for (const std::string& s : client->sent)
            if (s.find(part) != std::string::npos) out.push_back(s);
        return out;
    }

    TempDir serviceDir;
    std::unique_ptr<ScoresService> service;
    CountingClient* client = nullptr;
};

TEST_F(ScoresClientTest, NothingIsSentBeforeThePlayerAgrees) {
    storeBestLog("a log");
    ScoresClient& scores = ScoresClient::get();
    scores.resume();
    scores.submit(12);
    scores.flush();
    settle();
    EXPECT_TRUE(client->sent.empty());
    EXPECT_TRUE(ScoresOutbox::entries().empty()) << "not even queued";
    EXPECT_FALSE(scores.identity().hasIdentity());
}

TEST_F(ScoresClientTest, AgreeingMakesOneIdentityKeptOnTheDeviceAndStartsARankedRun) {
    ScoresClient& scores = ScoresClient::get();
    scores.agree();
    scores.agree();
    settle([&] { return !scores.identity().run.empty(); });
    EXPECT_EQ(client->sent, (std::vector<std::string>{"POST /v1/identities", "POST /v1/runs"}));
    const ScoresIdentity kept = ScoresIdentity::load();
    EXPECT_TRUE(kept.hasIdentity());
    EXPECT_TRUE(kept.consented);
    EXPECT_EQ(kept.run, scores.identity().run);
    EXPECT_NE(kept.seed, 0u);
    // A relaunch uses the same identity and the run already started.
    scores.reset();
    scores.resume();
    settle();
    EXPECT_EQ(client->sent.size(), 2u);
    EXPECT_EQ(scores.identity().player, kept.player);
    for (const std::string& line : logLines) EXPECT_EQ(line.find(kept.secret), std::string::npos) << line;
}

TEST_F(ScoresClientTest, ASubmissionMadeOfflineWaitsThroughARelaunchAndGoesOutWhenTheServiceAnswers) {
    ScoresClient& scores = ScoresClient::get();
    scores.agree();
    settle([&] { return !scores.identity().run.empty(); });
    const std::string run = scores.identity().run;
    storeBestLog("the best run's log");

    const std::string online = ScoresAddress::get();
    ASSERT_TRUE(ScoresAddress::set("http://127.0.0.1:9"));
    scores.submit(12);
    settle();
    ASSERT_EQ(ScoresOutbox::entries().size(), 1u) << "kept while the service does not answer";
    EXPECT_EQ(ScoresOutbox::entries()[0].run, run);
    EXPECT_EQ(ScoresOutbox::entries()[0].log, "the best run's log");
    scores.submit(12);
    EXPECT_EQ(ScoresOutbox::entries().size(), 1u) << "the same best is queued once";

    // The next launch finds the service again.
    ASSERT_TRUE(ScoresAddress::set(online));
    scores.reset();
    client->sent.clear();
    scores.resume();
    settle([] { return ScoresOutbox::entries().empty(); });
    EXPECT_TRUE(ScoresOutbox::entries().empty());
    EXPECT_EQ(sentTo("/log"), (std::vector<std::string>{"POST /v1/runs/" + run + "/log?wave=12"}));
    // The service has it, and judged it by its own rules: this log is no real run.
    httplib::Client direct("127.0.0.1", service->port());
    auto state = direct.Get(("/v1/runs/" + run).c_str());
    ASSERT_TRUE(state);
    EXPECT_NE(state->body.find("\"failed\""), std::string::npos) << state->body;
}

TEST_F(ScoresClientTest, TheChosenNameGoesWithTheNextSubmission) {
    ScoresClient& scores = ScoresClient::get();
    scores.agree();
    settle([&] { return !scores.identity().run.empty(); });
    scores.chooseName("Dice Lord");
    storeBestLog("log one");
    scores.submit(5);
    settle([] { return ScoresOutbox::entries().empty(); });
    const std::vector<std::string> logs = sentTo("/log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("?wave=5&name=Dice%20Lord"), std::string::npos) << logs[0];
    // The service refused this log (no real run), so the name goes again with the next one.
    EXPECT_FALSE(ScoresIdentity::load().nameSent);
}

TEST_F(ScoresClientTest, TheBoardsArriveEmptyFromANewServiceAndWithAReasonFromNone) {
    ScoresClient& scores = ScoresClient::get();
    std::optional<ScoresClient::Board> board;
    scores.fetchBoard(ScoresClient::Period::Week, [&](const ScoresClient::Board& b) { board = b; });
    settle([&] { return board.has_value(); });
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->error.empty()) << board->error;
    EXPECT_EQ(board->week, "2026-W53");
    EXPECT_TRUE(board->top.empty());

    ASSERT_TRUE(ScoresAddress::set("http://127.0.0.1:9"));
    board.reset();
    scores.fetchBoard(ScoresClient::Period::All, [&](const ScoresClient::Board& b) { board = b; });
    settle([&] { return board.has_value(); });
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->error.empty());
}

}  // namespace
