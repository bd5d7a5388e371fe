// The headless driver as a balancing bot or a long replay uses it: the built `talvex --headless` run
// as a new process on the fixed mid-game run (waves 30 to 36, 20 dice of every colour, every missile
// kind; see support/MidGameRun.h), its dump written at the end. Reported in engine seconds per wall
// second: for the whole process, and for the frame loop alone (the same process run to its first
// frame only, timed side by side, taken off). With TALVEX_BENCH_PEER naming another build of
// `talvex` (an earlier commit), that build runs the same way in the same iterations and the ratio of
// the two frame loops is reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/MidGameRun.h"
#include "support/Subprocess.h"

extern char** environ;

namespace {

// Wall seconds of one run of `binary`, waited for without polling; negative when it failed.
double timedRun(const std::string& binary, std::vector<std::string> args) {
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One build's runs: the whole mid-game run and the launch to the first frame, each on a store
// planted afresh, since a run saves over the store it resumed.
struct Build {
    std::string binary, folder;
    double whole = 0, launch = 0;

    bool runOnce(const TempDir& dir) {
        const std::string data = dir.file(folder);
        MidGameRun::plantStore(data);
        const double w =
            timedRun(binary, MidGameRun::arguments(data, dir.file("script.txt"), dir.file("dump.json")));
        MidGameRun::plantStore(data);
        const double l = timedRun(
            binary, {"--headless", "--data", data, "--seed", MidGameRun::kSeed, "--seconds", "0.001"});
        if (w < 0 || l < 0) return false;
        whole += w;
        launch += l;
        return true;
    }
    double wholeRate(double runs) const { return MidGameRun::seconds() * runs / whole; }
    double loopRate(double runs) const { return MidGameRun::seconds() * runs / (whole - launch); }
};

void BM_DriverMidGameRun(benchmark::State& state) {
    TempDir dir;
    dir.write("script.txt", MidGameRun::script());
    Build ours{TALVEX_BINARY, "data"};
    const char* peerPath = std::getenv("TALVEX_BENCH_PEER");
    Build peer{peerPath ? peerPath : "", "peer-data"};
    double runs = 0;
    for (auto _ : state) {
        const double before = ours.whole;
        if (!ours.runOnce(dir) || (!peer.binary.empty() && !peer.runOnce(dir))) {
            state.SkipWithError("a run of the driver failed");
            return;
        }
        state.SetIterationTime(ours.whole - before);
        ++runs;
    }
    state.counters["engine_s_per_wall_s"] = ours.wholeRate(runs);
    state.counters["loop_engine_s_per_wall_s"] = ours.loopRate(runs);
    state.counters["launch_ms"] = 1e3 * ours.launch / runs;
    if (!peer.binary.empty()) {
        state.counters["peer_engine_s_per_wall_s"] = peer.wholeRate(runs);
        state.counters["peer_loop_engine_s_per_wall_s"] = peer.loopRate(runs);
        state.counters["loop_speedup_over_peer"] = ours.loopRate(runs) / peer.loopRate(runs);
    }
}

}  // namespace

BENCHMARK(BM_DriverMidGameRun)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
