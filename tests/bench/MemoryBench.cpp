// Where the memory of a battle goes, in the headless build and the window build: the worst battle
// (support/WorstBattle) played for a few seconds, drawn every frame (by the GL renderer in a window on
// SDL's offscreen driver, or once rasterised in software for a headless screenshot), then the process
// read from /proc/self/smaps. Reported in MB:
//   rss                 the whole process (this benchmark binary: run one of these alone, filtered)
//   driver_libs         resident pages of Mesa's and LLVM's libraries (a phone has neither)
//   driver_setup        anonymous memory the GL context and the renderer's set-up took
//   frames_growth       anonymous memory the frames added (the game's nodes, and on GL the driver's
//                       copies of the textures and its per-thread tiles)
//   atlas, glyphs       the GL renderer's texture pages, and the part of them glyphs fill
//   decoded             decoded images the image cache holds
//   decoded_if_kept     what it would hold if every image named were kept decoded, as before images
//                       were dropped after upload and sized from their headers
//   store               the store file
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/desktop/DesktopPlatform.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "store/UserData.h"
#include "support/BattleBenchStage.h"
#include "support/WorstBattle.h"

namespace {

constexpr int kFrames = 180;
constexpr int kRecycleEvery = 8;
constexpr double kMb = 1024.0 * 1024.0;

struct Resident {
    double total = 0, anonymous = 0, driverLibs = 0;  // bytes
};

bool isDriverLibrary(const std::string& path) {
    for (const char* part : {"gallium", "/dri/", "mesa", "glapi", "LLVM", "libGL", "libEGL", "libdrm"})
        if (path.find(part) != std::string::npos) return true;
    return false;
}

// Sums the Rss lines of every mapping, and of the anonymous ones and the driver's libraries apart.
Resident resident() {
    Resident r;
    std::ifstream in("/proc/self/smaps");
    std::string line, path;
    bool anonymous = false;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.find(':') == std::string::npos || line.find('-') < line.find(' ')) {
            // A mapping's header: address range, permissions, offset, device, inode, then the path.
            std::istringstream head(line);
            std::string range, perms, offset, device, inode;
            head >> range >> perms >> offset >> device >> inode;
            path.clear();
            std::getline(head >> std::ws, path);
            anonymous = path.empty() || path == "[heap]" || path == "[stack]";
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        const double bytes = 1024.0 * std::strtod(line.c_str() + 4, nullptr);
        r.total += bytes;
        if (anonymous) r.anonymous += bytes;
        if (isDriverLibrary(path)) r.driverLibs += bytes;
    }
    return r;
}

// What the image cache would hold with every image named so far decoded and kept.
double decodedIfKept() {
    double bytes = 0;
    for (eng::AssetId id = 1; id < eng::AssetIds::count(); ++id) {
        if (!eng::AssetIds::path(id).ends_with(".png")) continue;
        const eng::Size s = eng::Images::size(id);
        bytes += static_cast<double>(s.width) * static_cast<double>(s.height) * 4;
    }
    return bytes;
}

double storeBytes() {
    std::error_code ec;
    const auto n = std::filesystem::file_size(eng::Files::writableDir() + UserData::kFileName, ec);
    return ec ? 0 : static_cast<double>(n);
}

void reportCommon(benchmark::State& state, const Resident& start, const Resident& end) {
    state.counters["rss"] = end.total / kMb;
    state.counters["driver_libs"] = end.driverLibs / kMb;
    state.counters["frames_growth"] = (end.anonymous - start.anonymous) / kMb;
    state.counters["decoded"] = static_cast<double>(eng::Images::cachedBytes()) / kMb;
    state.counters["decoded_if_kept"] = decodedIfKept() / kMb;
    state.counters["store"] = storeBytes() / kMb;
}

// Plays the worst battle for kFrames frames, calling `draw` after each.
template <class Draw>
bool playWorstBattle(const Draw& draw) {
    WorstBattle battle(BattleBenchStage::kLevel);
    if (battle.game() == nullptr) return false;
    for (int i = 0; i < kFrames; ++i) {
        battle.frame();
        if (i % kRecycleEvery == 0) battle.recycle();
        draw();
    }
    return battle.waveRuns();
}

void BM_MemoryHeadlessBattle(benchmark::State& state) {
    for (auto _ : state) {
        eng::Platform::install(std::make_unique<eng::HeadlessPlatform>());
        const Resident start = resident();
        const BattleBenchStage stage(11);
        if (!playWorstBattle([] {})) {
            state.SkipWithError("the battle did not run");
            return;
        }
        // One screenshot: the software rasteriser decodes what it draws.
        const auto pixels = eng::rasterise(eng::Director::get().drawList(), 1242, 2208, {1242, 2208});
        benchmark::DoNotOptimize(pixels.data());
        reportCommon(state, start, resident());
        eng::Images::clearCache();
    }
}
BENCHMARK(BM_MemoryHeadlessBattle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemoryWindowBattle(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (auto _ : state) {
        const Resident before = resident();
        auto platform = std::make_unique<eng::DesktopPlatform>(eng::DesktopPlatform::Options{});
        eng::DesktopPlatform* desktop = platform.get();
        eng::Platform::install(std::move(platform));
        {
            const BattleBenchStage stage(11);  // opens the window and its GL context
            eng::GlRenderer* renderer = desktop->renderer();
            if (renderer == nullptr) {
                state.SkipWithError("no GL ES 2 context");
                break;
            }
            const Resident start = resident();
            if (!playWorstBattle([renderer] { renderer->render(eng::Director::get().drawList()); })) {
                state.SkipWithError("the battle did not run");
                break;
            }
            reportCommon(state, start, resident());
            state.counters["driver_setup"] = (start.anonymous - before.anonymous) / kMb;
            state.counters["atlas"] = static_cast<double>(renderer->atlas().bytes()) / kMb;
            state.counters["glyphs"] = static_cast<double>(renderer->glyphs().bytes()) / kMb;
        }
        eng::Platform::install(std::make_unique<eng::HeadlessPlatform>());
        eng::Director::get().setView(eng::Platform::get().createView("bench"));
        eng::Images::clearCache();
    }
}
BENCHMARK(BM_MemoryWindowBattle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
