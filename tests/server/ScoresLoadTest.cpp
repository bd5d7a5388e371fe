// A thousand players at once, on SQLite and on PostgreSQL: each makes an identity, starts a ranked
// run, plays it from the game's menu on the seed the service gave (20 to 40 waves, fewer for a run
// lost early; recorded by the headless driver as the player's game records it), submits the log
// and reads the boards, from an address of its own behind the trusted proxy. Meanwhile the service
// is killed with SIGKILL and started again, and so is a verifier in the middle of a replay (on
// PostgreSQL also the workers' process). At the end every submission the service accepted is
// verified, and the boards list each player exactly once.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/PgCluster.h"
#include "server/ScoresProcess.h"
#include "support/FreshRun.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 1000;
constexpr int kClients = 24;
constexpr int kAddresses = 250 * 256;
// When the service, and then the verifiers, are killed: after this many accepted submissions.
constexpr size_t kKillServiceAt = 250;
constexpr size_t kKillWorkerAt = 500;
// Far beyond what any step takes, even with the service down a while: a hang, not a slow machine.
constexpr auto kStepLimit = std::chrono::seconds(120);
constexpr auto kJudgedLimit = std::chrono::minutes(8);

// Waves a player's strategy plays, each player another number in this span: a run that clears
// them all reaches one more, one lost once and taken back with the extra chance as many.
constexpr int kFewestWaves = 20;
constexpr int kMostWaves = 39;

// Recordings run in the players' threads, as many at once as there are cores: the game's CPU, not
// the service's, would otherwise decide when a submission comes.
class RecordingSlots {
public:
    FreshRun::Recording record(uint64_t seed, int waves) {
        slots_.acquire();
        TempDir dir;
        FreshRun::Recording r = FreshRun::shared().record(dir, "ranked", seed, waves);
        slots_.release();
        return r;
    }

private:
    std::counting_semaphore<> slots_{std::max(1u, std::thread::hardware_concurrency())};
};

nlohmann::json parsed(const httplib::Result& r) {
    return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
}

// The processes of one store: the API (with the workers, on SQLite) and, on PostgreSQL, the workers
// in a process of their own. Any of them can be killed and started again on the same settings.
class Deployment {
public:
    Deployment(const TempDir& dir, const std::string& postgres, const std::string& commit)
        : dir_(dir), postgres_(postgres) {
        const std::string verifier = commit + "=" + TALVEX_BINARY;
        common_ = {"--verifier", verifier, "--trusted-proxy", "127.0.0.1", "--verify-seconds", "10"};
        if (!postgres.empty()) common_.insert(common_.end(), {"--postgres", postgres});
        startApi();
        if (!postgres_.empty()) startWorkers();
    }

    void startApi() {
        std::vector<std::string> options = {"--data", dir_.file("api"), "--listen",
                                            "127.0.0.1:" + std::to_string(port_)};
        options.insert(options.end(), common_.begin(), common_.end());
        if (!postgres_.empty()) options.insert(options.end(), {"--role", "api"});
        api_ = std::make_unique<ScoresProcess>(options, port_);
    }
    void startWorkers() {
        std::vector<std::string> options = {"--data",  dir_.file("workers"), "--role",
                                            "workers", "--workers",          "2"};
        options.insert(options.end(), common_.begin(), common_.end());
        workers_ = std::make_unique<ScoresProcess>(options, 0);
    }
    // The process whose threads run the verifiers.
    ScoresProcess& verifying() { return workers_ ? *workers_ : *api_; }
    ScoresProcess& api() { return *api_; }
    bool splitRoles() const { return workers_ != nullptr; }
    int port() const { return port_; }

private:
    const TempDir& dir_;
    std::string postgres_;
    std::vector<std::string> common_;
    int port_ = PgCluster::freePort();
    std::unique_ptr<ScoresProcess> api_, workers_;
};

struct Accepted {
    std::string run, player;
    uint32_t wave = 0;
};

// One simulated player, start to end, from the address 10.A.B.1 (A below 256). A call that gets no answer
// (the service is down) is sent again, as the game's queue would: the same run and log, so the service counts
// it once.
class Player {
public:
    Player(int index, int port) : port_(port) {
        address_ = "10." + std::to_string(index / 250) + "." + std::to_string(index % 250) + ".1";
    }

    // Whether the player got as far as an accepted submission; `out` then says which.
    bool play(int waves, RecordingSlots& slots, Accepted& out, std::atomic<int>& reads) {
        const nlohmann::json id = parsed(call("POST", "/v1/identities", "", 201));
        if (!id.is_object()) return false;
        const std::string player = id.value("player", "");
        auth_ = {{"X-Talvex-Player", player}, {"Authorization", "Bearer " + id.value("secret", "")}};
        const nlohmann::json started = parsed(call("POST", "/v1/runs", "", 201));
        if (!started.is_object()) return false;
        const std::string run = started.value("run", "");
        const FreshRun::Recording rec =
            slots.record(std::stoull(started.value("seed", "0"), nullptr, 16), waves);
        EXPECT_EQ(rec.result.status, 0) << rec.result.err;
        EXPECT_GT(rec.wave, 0u) << "no log of run " << run;
        if (rec.wave == 0) return false;
        const httplib::Result sent =
            call("POST", "/v1/runs/" + run + "/log?wave=" + std::to_string(rec.wave), rec.log, 202);
        EXPECT_TRUE(sent && (sent->status == 202 || sent->status == 200))
            << (sent ? sent->body : "no answer");
        if (!sent || (sent->status != 202 && sent->status != 200)) return false;
        out = {run, player, rec.wave};
        for (const std::string& read : {std::string("/v1/top?count=20"), "/v1/players/" + player + "/rank"})
            if (const httplib::Result r = call("GET", read, "", 200);
                r && (r->status == 200 || r->status == 404))
                ++reads;
        return true;
    }

    // Sends until an answer comes; the last answer (any status), or none after kStepLimit.
    httplib::Result call(const std::string& method, const std::string& path, const std::string& body,
                         int wanted) {
        const auto deadline = Clock::now() + kStepLimit;
        for (;;) {
            httplib::Client client("127.0.0.1", port_);
            client.set_connection_timeout(2);
            client.set_read_timeout(20);
            httplib::Headers headers = auth_;
            headers.emplace("X-Forwarded-For", address_);
            httplib::Result r = method == "GET"
                                    ? client.Get(path.c_str(), headers)
                                    : client.Post(path.c_str(), headers, body, "application/octet-stream");
            if (r || Clock::now() > deadline) {
                // A duplicate answer to a resent submission is the service remembering it.
                if (r && r->status != wanted && !(wanted == 202 && r->status == 200) && r->status != 404)
                    ADD_FAILURE() << method << " " << path << ": " << r->status << " " << r->body;
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

private:
    int port_;
    std::string address_;
    httplib::Headers auth_;
};

class ScoresLoadTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScoresLoadTest, AThousandPlayersThroughKillsLoseNothingAndAreListedOnce) {
    TempDir build;
    const std::string commit = FreshRun::shared().record(build, "build", 1, 1).commit;
    ASSERT_FALSE(commit.empty());
    std::unique_ptr<PgCluster> pg;
    if (std::string(GetParam()) == "postgres") {
        pg = std::make_unique<PgCluster>();
        ASSERT_TRUE(pg->running()) << pg->failure();
    }
    TempDir dir;
    Deployment d(dir, pg ? pg->conninfo() : "", commit);
    ASSERT_TRUE(d.api().answers());

    std::mutex mutex;
    std::vector<Accepted> accepted;
    std::atomic<int> next{0}, reads{0};
    RecordingSlots slots;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            for (int i; (i = next++) < kPlayers;) {
                Player player(i, d.port());
                Accepted a;
                if (!player.play(kFewestWaves + i % (kMostWaves - kFewestWaves + 1), slots, a, reads))
                    continue;
                std::lock_guard<std::mutex> lock(mutex);
                accepted.push_back(a);
            }
        });
    const auto acceptedCount = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return accepted.size();
    };
    const auto waitFor = [&](size_t count) {
        while (acceptedCount() < count && next < kPlayers)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    const auto began = Clock::now();
    const auto note = [&](const char* what) {
        std::fprintf(stderr, "load: %s after %.1f s, %zu accepted\n", what,
                     std::chrono::duration<double>(Clock::now() - began).count(), acceptedCount());
    };
    waitFor(kKillServiceAt);
    note("the service killed");
    d.api().kill(SIGKILL);
    d.startApi();
    waitFor(kKillWorkerAt);
    // A verifier mid-replay, then (on PostgreSQL) the whole process of workers.
    pid_t verifier = -1;
    for (const auto until = Clock::now() + std::chrono::seconds(30); verifier < 0 && Clock::now() < until;)
        if ((verifier = d.verifying().verifierChild()) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(verifier, 0) << "no verifier was running to be killed";
    if (verifier > 0) kill(verifier, SIGKILL);
    if (d.splitRoles()) {
        d.verifying().kill(SIGKILL);
        d.startWorkers();
    }
    note("the verifiers killed");
    for (std::thread& t : clients) t.join();
    note("every player done");
    // The processes started again are up, or nothing would ever verify what waits.
    ASSERT_TRUE(d.api().running());
    ASSERT_TRUE(d.verifying().running()) << "the verifiers' process ended";

    // Every submission the service accepted is verified: none lost in a kill, none failed by one.
    EXPECT_EQ(accepted.size(), static_cast<size_t>(kPlayers));
    EXPECT_GT(reads.load(), kPlayers);
    // Each read from an address of its own, as many players' would come: one address asking this
    // often would be rate limited.
    int readers = kPlayers;
    const auto read = [&](const std::string& path) {
        return parsed(Player(readers++ % kAddresses, d.port()).call("GET", path, "", 200));
    };
    const auto deadline = Clock::now() + kJudgedLimit;
    size_t verified = 0;
    for (const Accepted& a : accepted) {
        std::string state;
        while (state != "verified" && state != "failed" && Clock::now() < deadline) {
            state = read("/v1/runs/" + a.run).value("state", "");
            if (state != "verified" && state != "failed")
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_EQ(state, "verified") << a.run;
        verified += state == "verified";
    }
    EXPECT_EQ(verified, accepted.size());
    note("every run judged");
    std::map<uint32_t, int> spread;
    for (const Accepted& a : accepted) ++spread[a.wave];
    std::string waves;
    for (const auto& [wave, runs] : spread) waves += " " + std::to_string(wave) + "x" + std::to_string(runs);
    std::fprintf(stderr, "load: the waves reached (wave x runs):%s\n", waves.c_str());

    // Each player is on the board once: the ranks of all of them are 1 to N, each taken once.
    std::set<int64_t> ranks;
    for (const Accepted& a : accepted)
        ranks.insert(read("/v1/players/" + a.player + "/rank?reach=0").value("rank", 0));
    EXPECT_EQ(ranks.size(), accepted.size());
    EXPECT_EQ(ranks.empty() ? 0 : *ranks.begin(), 1);
    EXPECT_EQ(ranks.empty() ? 0 : *ranks.rbegin(), static_cast<int64_t>(accepted.size()));
    const nlohmann::json top = read("/v1/top?count=100");
    std::set<std::string> runs, players;
    for (const auto& e : top.at("entries")) {
        runs.insert(e.value("run", ""));
        players.insert(e.value("player", ""));
    }
    EXPECT_EQ(top.at("entries").size(), 100u);
    EXPECT_EQ(runs.size(), 100u);
    EXPECT_EQ(players.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoresLoadTest, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return info.param; });

}  // namespace
