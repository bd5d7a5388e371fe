// A player's launch as a whole: the built `talvex` started as a new process, which loads the GL driver
// and every library afresh, to its first frame in the window (offscreen video, no audio driver named,
// as a player's machine picks its own). The process reports the moment from the launcher's clock, so
// what the benchmark counts ends at the first frame, not at the process's exit. The in-process launch
// with the parts split out is LaunchBench.cpp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/Subprocess.h"

namespace {

// Argument 0: a fresh store each launch (the first after installing); 1: the store the last one left.
void BM_ProcessLaunchToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TempDir dir;
    const std::vector<std::string> args = {"--data", dir.path(), "--seconds", "0.001"};
    if (runTalvex(args, dir.path()).status != 0) {
        state.SkipWithError("the game did not run");
        return;
    }
    double worst = 0, sum = 0;
    int runs = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) std::remove((dir.path() + "/UserData.sqlite").c_str());
        const auto start = std::chrono::steady_clock::now().time_since_epoch();
        setenv("TALVEX_LAUNCHED_AT_NS",
               std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(start).count()).c_str(),
               1);
        const RunResult r = runTalvex(args, dir.path());
        const size_t at = r.err.find("launch: first frame after ");
        if (r.status != 0 || at == std::string::npos) {
            state.SkipWithError("the game drew no frame");
            break;
        }
        const double ms = std::strtod(r.err.c_str() + at + 26, nullptr);
        state.SetIterationTime(ms / 1000);
        sum += ms;
        worst = std::max(worst, ms);
        ++runs;
    }
    unsetenv("TALVEX_LAUNCHED_AT_NS");
    if (runs) {
        state.counters["mean_ms"] = sum / runs;
        state.counters["worst_ms"] = worst;
    }
}
BENCHMARK(BM_ProcessLaunchToFirstFrame)
    ->ArgName("kept_store")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace
