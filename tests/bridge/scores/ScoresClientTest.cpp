// The game's scores client against a real scores service on loopback, started in process: nothing
// goes out before the player agreed; then the identity is made once and kept on the device only,
// each run begins with the seed of a run the service started (or, out of its reach, one derived from
// a counter), a best is sent as the run its log's seed names, and a submission made while the
// service was unreachable waits in the outbox through a relaunch. The secret never reaches the log.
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
#include "engine/runlog/OfflineSeed.h"
#include "engine/runlog/RunLogWriter.h"
#include "store/ExternalSeed.h"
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

    // A log of one session that began with `seed` from outside.
    static std::string logOfSeed(uint64_t seed) {
        eng::RunLogWriter w;
        w.startRun({"0123456789ab", "a compiler", "flags", 1});
        w.beginSession(0, seed, "start");
        w.frame(1.0f / 60, 1);
        w.checkpoint(3, 1);
        w.endRun(3);
        return std::string(w.pending().begin(), w.pending().end());
    }

    // Agrees and waits for the next run's seed from the service.
    ScoresIdentity::RankedRun agreedWithRun() {
        ScoresClient::get().agree();
        settle([] { return ScoresClient::get().identity().next.isSet(); });
        EXPECT_FALSE(ScoresClient::get().identity().next.run.empty());
        return ScoresClient::get().identity().next;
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
    storeBestLog(logOfSeed(0));
    ScoresClient& scores = ScoresClient::get();
    scores.resume();
    scores.submit(12);
    scores.flush();
    settle();
    EXPECT_TRUE(client->sent.empty());
    EXPECT_TRUE(ScoresOutbox::entries().empty()) << "not even queued";
    EXPECT_FALSE(scores.identity().hasIdentity());
    EXPECT_EQ(ExternalSeed::pending(), 0u) << "nor is any run ranked";
}

TEST_F(ScoresClientTest, AgreeingMakesOneIdentityKeptOnTheDeviceAndSeedsTheNextRun) {
    ScoresClient& scores = ScoresClient::get();
    scores.agree();
    scores.agree();
    settle([&] { return scores.identity().next.isSet(); });
    EXPECT_EQ(client->sent, (std::vector<std::string>{"POST /v1/identities", "POST /v1/runs"}));
    const ScoresIdentity kept = ScoresIdentity::load();
    EXPECT_TRUE(kept.hasIdentity());
    EXPECT_TRUE(kept.consented);
    EXPECT_EQ(kept.next, scores.identity().next);
    EXPECT_FALSE(kept.next.run.empty());
    EXPECT_EQ(ExternalSeed::pending(), kept.next.seed) << "the next run begins with the service's seed";
    // A relaunch uses the same identity and the run already started.
    scores.reset();
    scores.resume();
    settle();
    EXPECT_EQ(client->sent.size(), 2u);
    EXPECT_EQ(scores.identity().player, kept.player);
    EXPECT_EQ(ExternalSeed::pending(), kept.next.seed);
    for (const std::string& line : logLines) EXPECT_EQ(line.find(kept.secret), std::string::npos) << line;
}

TEST_F(ScoresClientTest, ARunThatBeganIsRememberedByItsSeedAndTheNextOneIsAskedFor) {
    ScoresClient& scores = ScoresClient::get();
    const ScoresIdentity::RankedRun first = agreedWithRun();
    ASSERT_EQ(ExternalSeed::take(), first.seed) << "the run begins";
    settle([&] { return scores.identity().next.isSet() && scores.identity().next != first; });
    EXPECT_EQ(scores.identity().started.back(), first);
    EXPECT_NE(scores.identity().next.seed, first.seed);
    EXPECT_EQ(ExternalSeed::pending(), scores.identity().next.seed);

    storeBestLog(logOfSeed(first.seed));
    scores.submit(12);
    settle([] { return ScoresOutbox::entries().empty(); });
    EXPECT_EQ(sentTo("/log"), (std::vector<std::string>{"POST /v1/runs/" + first.run + "/log?wave=12"}));
}

TEST_F(ScoresClientTest, ABestOfARunThatWasNotRankedIsNotSent) {
    ScoresClient& scores = ScoresClient::get();
    agreedWithRun();
    for (uint64_t seed : {uint64_t{0}, uint64_t{0x1234}}) {
        storeBestLog(logOfSeed(seed));
        scores.submit(12);
    }
    storeBestLog("no log at all");
    scores.submit(13);
    EXPECT_TRUE(ScoresOutbox::entries().empty());
}

TEST_F(ScoresClientTest, ARunPlayedOfflineIsSeededByACounterAndWaitsThroughARelaunch) {
    ScoresClient& scores = ScoresClient::get();
    agreedWithRun();
    const std::string online = ScoresAddress::get();
    ASSERT_TRUE(ScoresAddress::set("http://127.0.0.1:9"));
    ExternalSeed::take();
    settle([&] { return scores.identity().next.counter > 0; });
    const ScoresIdentity::RankedRun offline = scores.identity().next;
    ASSERT_EQ(offline.counter, 1u);
    EXPECT_TRUE(offline.run.empty());
    EXPECT_EQ(offline.seed, eng::OfflineSeed::derive(scores.identity().player, 1));
    EXPECT_EQ(ScoresIdentity::load().offlineCounter, 1u) << "the counter is kept before it is used";

    ASSERT_EQ(ExternalSeed::take(), offline.seed);
    storeBestLog(logOfSeed(offline.seed));
    scores.submit(12);
    settle();
    ASSERT_EQ(ScoresOutbox::entries().size(), 1u) << "kept while the service does not answer";
    EXPECT_EQ(ScoresOutbox::entries()[0].counter, 1u);
    scores.submit(12);
    EXPECT_EQ(ScoresOutbox::entries().size(), 1u) << "the same best is queued once";

    // The next launch finds the service again.
    ASSERT_TRUE(ScoresAddress::set(online));
    scores.reset();
    client->sent.clear();
    scores.resume();
    settle([] { return ScoresOutbox::entries().empty(); });
    EXPECT_TRUE(ScoresOutbox::entries().empty());
    EXPECT_EQ(sentTo("/log"), (std::vector<std::string>{"POST /v1/offline-runs/1/log?wave=12"}));
    EXPECT_EQ(scores.identity().next.counter, 2u) << "a counter is never used twice";
}

TEST_F(ScoresClientTest, TheChosenNameGoesWithTheNextSubmission) {
    ScoresClient& scores = ScoresClient::get();
    const ScoresIdentity::RankedRun first = agreedWithRun();
    scores.chooseName("Dice Lord");
    ExternalSeed::take();
    storeBestLog(logOfSeed(first.seed));
    scores.submit(5);
    settle([] { return ScoresOutbox::entries().empty(); });
    const std::vector<std::string> logs = sentTo("/log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("?wave=5&name=Dice%20Lord"), std::string::npos) << logs[0];
    // The service refused this log (no build it knows), so the name goes again with the next one.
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
