// The scores service's costs. Verified runs per second on one core: a recorded 30-wave run (a board
// resumed before wave 1 and played through 30 waves, support/MidGameRun.h) replayed by the build's
// own verifier as the service runs it (fork, exec, limits). And leaderboard reads per second with
// their latency (median and 99th percentile): client threads reading the top ten and a player's
// rank, as fast as they are answered, from a service over loopback whose board holds a thousand
// players, on SQLite and on PostgreSQL (a server the benchmark starts, as the tests do).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PgStore.h"
#include "PlayerKeys.h"
#include "ScoresService.h"
#include "SqliteStore.h"
#include "VerifierRunner.h"
#include "server/PgCluster.h"
#include "support/MidGameRun.h"
#include "support/Subprocess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBoardPlayers = 1000;
constexpr int kReaders = 16;
constexpr auto kReadFor = std::chrono::seconds(5);

void BM_VerifyThirtyWaveRun(benchmark::State& state) {
    TempDir dir;
    if (MidGameRun::record(dir, {1, 30}).status != 0) {
        state.SkipWithError("the run could not be recorded");
        return;
    }
    const std::string log = dir.file(MidGameRun::kLogFile);
    for (auto _ : state) {
        const VerifierAnswer a = VerifierRunner::run(TALVEX_BINARY, log, {60, 60, size_t{1} << 30});
        if (!a.ok) {
            state.SkipWithError(("the log did not verify: " + a.reason).c_str());
            return;
        }
    }
    state.counters["verified_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyThirtyWaveRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// A board of kBoardPlayers players, each with one verified run, written straight into the store.
std::vector<std::string> fillBoard(ScoreStore& store) {
    std::vector<std::string> players;
    for (int i = 0; i < kBoardPlayers; ++i) {
        const std::string player = PlayerKeys::randomHex(16), run = PlayerKeys::randomHex(16);
        store.addPlayer(player, PlayerKeys::secretHash(PlayerKeys::randomHex(32)), 1);
        store.startRun(run, player, 1, 1);
        store.submit({run, "log " + run, PlayerKeys::logDigest("log " + run), "bench", 10 + i % 30,
                      "2027-W01", 1, ""});
        if (const std::optional<VerifyJob> job = store.claimJob(1, 0))
            store.finishJob(*job, true, "", job->claimedWave);
        players.push_back(player);
    }
    return players;
}

void BM_LeaderboardReads(benchmark::State& state) {
    const bool postgres = state.range(0) == 1;
    PlayerKeys::init();
    TempDir dir;
    std::unique_ptr<PgCluster> pg;
    ScoresConfig config;
    config.dataDir = dir.file("data");
    config.workers = 0;
    config.addressBurst = config.addressPerMinute = 1 << 30;
    std::string why;
    if (postgres) {
        pg = std::make_unique<PgCluster>();
        if (!pg->running()) {
            state.SkipWithError(pg->failure().c_str());
            return;
        }
        config.postgres = pg->conninfo();
    }
    std::vector<std::string> players;
    {
        std::filesystem::create_directories(config.dataDir);
        std::unique_ptr<ScoreStore> store = ScoresService::openStore(config, true, why);
        if (!store) {
            state.SkipWithError(why.c_str());
            return;
        }
        players = fillBoard(*store);
    }
    ScoresService service(config);
    if (!service.start(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<bool> failed{false};
    for (auto _ : state) {
        std::vector<std::thread> readers;
        const auto until = Clock::now() + kReadFor;
        for (int t = 0; t < kReaders; ++t)
            readers.emplace_back([&, t] {
                std::mt19937 pick(static_cast<unsigned>(t));
                std::vector<double> mine;
                httplib::Client client("127.0.0.1", service.port());
                while (Clock::now() < until) {
                    const std::string path =
                        mine.size() % 2 == 0 ? "/v1/top?count=10"
                                             : "/v1/players/" + players[pick() % players.size()] + "/rank";
                    const auto start = Clock::now();
                    const httplib::Result r = client.Get(path.c_str());
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (!r || r->status != 200) failed = true;
                }
                std::lock_guard<std::mutex> lock(mutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        for (std::thread& t : readers) t.join();
    }
    service.stop();
    if (failed || latencies.empty()) {
        state.SkipWithError("a read failed");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))];
    };
    state.counters["reads_per_s"] =
        static_cast<double>(latencies.size()) /
        (std::chrono::duration<double>(kReadFor).count() * static_cast<double>(state.iterations()));
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}
BENCHMARK(BM_LeaderboardReads)
    ->ArgName("postgres")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
