// Launch to the first frame the desktop window draws, with the real game: the backend's own clock from
// its construction to the end of that frame (the splash, which is the first frame's content), on the
// offscreen video driver and SDL's dummy audio device unless the environment picks others.
//
// Every run is a cold launch inside this process: decoded images and fonts are dropped and the audio
// device reopened, so nothing the last run decoded is reused. What only a new process pays (loading
// the GL driver and reading its shader cache, some 70 ms on the offscreen driver) is left out of both
// arguments alike, by an untimed launch first. The store is either made afresh (the first launch after
// installing: one synced commit creates it whole) or left from the run before (every later launch: it
// is checked and brought up to date). main_cpu_ms is the main thread's CPU over the run; the driver's
// own threads come on top.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "scenes/AppDelegate.h"

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One launch drawing one frame; the first frame's time from the backend, or a negative number when
// the game did not draw.
double launchOnce(double& mainCpu) {
    eng::Director::get().reset();
    eng::Director::get().setView(nullptr);  // the game makes its window's view while launching
    eng::Images::clearCache();
    eng::DesktopPlatform::Options o;
    o.seconds = 0.001;  // one frame
    auto platform = std::make_unique<eng::DesktopPlatform>(o);
    eng::DesktopPlatform* desktop = platform.get();
    eng::Platform::install(std::move(platform));
    AppDelegate app;
    const double cpu0 = threadCpuSeconds();
    const int status = eng::Platform::get().run(app);
    mainCpu = threadCpuSeconds() - cpu0;
    const double s = status == 0 ? desktop->firstFrameSeconds() : -1;
    eng::Director::get().reset();
    eng::Platform::install(std::make_unique<eng::HeadlessPlatform>());
    return s;
}

// Argument 0: a fresh store each run; 1: the store the previous run left.
void BM_LaunchToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Files::setAssetDir(TALVEX_ASSET_DIR);
    const bool keepStore = state.range(0) != 0;
    std::string dir = (std::filesystem::temp_directory_path() / "talvex-launch-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    eng::Files::setWritableDir(dir + "/");
    // One launch before the timed ones, for both arguments: the process's first launch also loads the
    // GL driver and its shader cache, which would land in one argument's worst time only. With a kept
    // store it also makes the store the timed launches find.
    double unused = 0;
    if (launchOnce(unused) < 0) state.SkipWithError("the game did not draw a frame");
    double worst = 0, sum = 0, cpuSum = 0;
    int runs = 0;
    for (auto _ : state) {
        if (!keepStore) std::filesystem::remove(dir + "/UserData.sqlite");
        double cpu = 0;
        const double s = launchOnce(cpu);
        if (s < 0) {
            state.SkipWithError("the game did not draw a frame");
            break;
        }
        state.SetIterationTime(s);
        sum += s;
        cpuSum += cpu;
        worst = std::max(worst, s);
        ++runs;
    }
    if (runs) {
        state.counters["mean_ms"] = sum / runs * 1000;
        state.counters["worst_ms"] = worst * 1000;
        state.counters["main_cpu_ms"] = cpuSum / runs * 1000;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LaunchToFirstFrame)
    ->ArgName("kept_store")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
