// The headless driver as a balancing bot or a long replay uses it: the built `talvex --headless` run
// as a new process on the fixed mid-game run (waves 30 to 36, 20 dice of every colour, every missile
// kind; see support/MidGameRun.h), its dump written at the end. Reported in engine seconds per wall
// second: for the whole process, and for the frame loop alone (the same process run to its first
// frame only, timed side by side, taken off), by wall time and by the processor time the process used
// (what is left of the wall time is mostly the store's saves waiting for the disk). With TALVEX_BENCH_PEER
// naming another build of `talvex` (an earlier commit), that build runs the same way in the same iterations
// and the ratio of the two frame loops is reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/MidGameRun.h"
#include "support/Subprocess.h"

extern char** environ;

namespace {

struct Timed {
    double wall = -1, cpu = 0;  // seconds; wall is negative when the run failed
};

// One run of `binary`, waited for without polling: its wall time and the processor time it used.
Timed timedRun(const std::string& binary, std::vector<std::string> args) {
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
    if (spawned != 0) return {};
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            seconds(use.ru_utime) + seconds(use.ru_stime)};
}

// A scratch folder for the store: the system's temporary folder (a disk, whose syncs the store's
// saves wait for), or memory (/dev/shm), where a bot that keeps no store would put it.
std::string scratchFolder(bool inMemory) {
    std::string pattern = std::string(inMemory ? "/dev/shm" : "/tmp") + "/talvex-driver-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// One build's runs: the whole mid-game run and the launch to the first frame, each on a store
// planted afresh, since a run saves over the store it resumed.
struct Build {
    std::string binary, data;
    double whole = 0, launch = 0, wholeCpu = 0, launchCpu = 0;

    bool runOnce(const TempDir& dir) {
        MidGameRun::plantStore(data);
        const Timed w =
            timedRun(binary, MidGameRun::arguments(data, dir.file("script.txt"), dir.file("dump.json")));
        MidGameRun::plantStore(data);
        const Timed l = timedRun(
            binary, {"--headless", "--data", data, "--seed", MidGameRun::kSeed, "--seconds", "0.001"});
        if (w.wall < 0 || l.wall < 0) return false;
        whole += w.wall;
        launch += l.wall;
        wholeCpu += w.cpu;
        launchCpu += l.cpu;
        return true;
    }
    double wholeRate(double runs) const { return MidGameRun::seconds() * runs / whole; }
    double loopRate(double runs) const { return MidGameRun::seconds() * runs / (whole - launch); }
    double loopCpuRate(double runs) const { return MidGameRun::seconds() * runs / (wholeCpu - launchCpu); }
};

// Argument: 0 keeps the store on disk, 1 in memory.
void BM_DriverMidGameRun(benchmark::State& state) {
    TempDir dir;
    dir.write("script.txt", MidGameRun::script());
    const std::string scratch = scratchFolder(state.range(0) == 1);
    if (scratch.empty()) {
        state.SkipWithError("no scratch folder for the store");
        return;
    }
    Build ours{TALVEX_BINARY, scratch + "/data"};
    const char* peerPath = std::getenv("TALVEX_BENCH_PEER");
    Build peer{peerPath ? peerPath : "", scratch + "/peer-data"};
    double runs = 0;
    for (auto _ : state) {
        const double before = ours.whole;
        if (!ours.runOnce(dir) || (!peer.binary.empty() && !peer.runOnce(dir))) {
            state.SkipWithError("a run of the driver failed");
            break;
        }
        state.SetIterationTime(ours.whole - before);
        ++runs;
    }
    state.counters["engine_s_per_wall_s"] = ours.wholeRate(runs);
    state.counters["loop_engine_s_per_wall_s"] = ours.loopRate(runs);
    state.counters["loop_engine_s_per_cpu_s"] = ours.loopCpuRate(runs);
    state.counters["launch_ms"] = 1e3 * ours.launch / runs;
    if (!peer.binary.empty()) {
        state.counters["peer_engine_s_per_wall_s"] = peer.wholeRate(runs);
        state.counters["peer_loop_engine_s_per_wall_s"] = peer.loopRate(runs);
        state.counters["peer_loop_engine_s_per_cpu_s"] = peer.loopCpuRate(runs);
        state.counters["loop_speedup_over_peer"] = ours.loopRate(runs) / peer.loopRate(runs);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

BENCHMARK(BM_DriverMidGameRun)
    ->ArgName("store_in_memory")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
