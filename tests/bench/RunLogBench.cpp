// The run log's costs. The recorder's cost per frame (a steady frame only counts; a jittering one
// quantised to the step grid mostly does too). Log bytes per hour of a modelled hour of play: 60 Hz
// frames, a tap every 2 s and a save every 30 s, on each platform's clock (Clock below), and the
// browser's stamps unquantised, which is what the grid saves. And the verifier's speed on a recorded run (the
// mid-game run of waves 30 to 36 with the fast button held, support/MidGameRun.h): engine seconds replayed
// per wall second, on one core, the whole process included, for the desktop's verifier and the browser
// build's under Node (TALVEX_WEB_VERIFY_DIR=build/web/verify). And one save's cost (a die, as a purchase
// stores it) with its log bytes appended, at wave 1 (no log yet) and at wave 100 (a megabyte of log in two
// thousand saves' rows before it): the append must not grow with the log.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Files.h"
#include "engine/core/RunRecorder.h"
#include "engine/runlog/RunLogWriter.h"
#include "engine/runlog/StepGrid.h"
#include "model/DiceData.h"
#include "store/RunLogSource.h"
#include "store/RunLogTable.h"
#include "store/UserData.h"
#include "support/MidGameRun.h"
#include "support/Subprocess.h"

namespace {

using eng::StepGrid;

// The headless driver's fixed step; the browser's animation frames, stamped to the millisecond with
// a millisecond of jitter, on the grid and raw; the window's vsync, read from a microsecond counter
// with a few tenths of a millisecond of jitter, on the grid as the desktop backend puts it.
enum Clock { kFixed, kGridJitter, kRawJitter, kWindowGrid };

// The step of each frame of `frames` at 60 Hz on that clock.
std::vector<float> steps(Clock clock, int frames) {
    std::vector<float> out;
    out.reserve(static_cast<size_t>(frames));
    std::mt19937 random(5);
    const double spread = clock == kWindowGrid ? 0.0003 : 0.001;
    const double tick = clock == kWindowGrid ? 1e-6 : 1e-3;
    std::uniform_real_distribution<double> jitter(-spread, spread);
    StepGrid grid;
    double last = 0;
    for (int i = 1; i <= frames; ++i) {
        const double stamp = std::round((i / 60.0 + (clock == kFixed ? 0 : jitter(random))) / tick) * tick;
        const double real = stamp - last;
        last = stamp;
        out.push_back(clock == kFixed       ? 1.0f / 60
                      : clock == kRawJitter ? static_cast<float>(real)
                                            : grid.quantise(real));
    }
    return out;
}

void BM_RecorderFrame(benchmark::State& state) {
    const std::vector<float> frameSteps = steps(static_cast<Clock>(state.range(0)), 1 << 16);
    eng::RunRecorder recorder;
    recorder.writer().startRun({"bench", "cc", "", 0});
    recorder.writer().beginSession(0, 0, "s");
    size_t i = 0;
    for (auto _ : state) {
        recorder.frame(frameSteps[i]);
        recorder.addSlices(1);
        if (++i == frameSteps.size()) {
            i = 0;
            state.PauseTiming();
            recorder.writer().checkpoint(1, 0);
            recorder.writer().saved();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RecorderFrame)
    ->ArgName("clock")
    ->Arg(kFixed)
    ->Arg(kGridJitter)
    ->Arg(kRawJitter)
    ->Arg(kWindowGrid);

void BM_LogBytesPerHour(benchmark::State& state) {
    constexpr int kHour = 60 * 60 * 60;
    const std::vector<float> frameSteps = steps(static_cast<Clock>(state.range(0)), kHour);
    size_t bytes = 0;
    for (auto _ : state) {
        eng::RunLogWriter writer;
        writer.startRun({"0123456789ab", "GNU 12.2.0", "RelWithDebInfo -O2 -g -DNDEBUG", 0});
        writer.beginSession(0, 0, std::string(2000, 's'));
        bytes = 0;
        for (int i = 0; i < kHour; ++i) {
            if (i % 120 == 0) writer.touch({eng::TouchPhase::Down, 0, 621, 1878});
            if (i % 120 == 3) writer.touch({eng::TouchPhase::Up, 0, 621, 1878});
            writer.frame(frameSteps[static_cast<size_t>(i)], 1);
            if (i % 1800 == 1799) {
                writer.checkpoint(static_cast<uint32_t>(i / 1800), 0);
                bytes += writer.pending().size();
                writer.saved();
            }
        }
        bytes += writer.pending().size();
    }
    state.counters["log_bytes_per_hour"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LogBytesPerHour)
    ->ArgName("clock")
    ->Arg(kFixed)
    ->Arg(kGridJitter)
    ->Arg(kRawJitter)
    ->Arg(kWindowGrid)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

enum Build { kDesktop, kBrowserBuild };

// The browser build's driver and verifier run by Node from the web build's verify/ folder, which
// TALVEX_WEB_VERIFY_DIR names (TALVEX_NODE: node, default /usr/bin/node).
std::string fromEnv(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}

RunResult runDriver(Build build, std::vector<std::string> args, const std::string& cwd) {
    if (build == kDesktop) return runTalvex(args, cwd);
    const std::string dir = fromEnv("TALVEX_WEB_VERIFY_DIR", "");
    args.insert(args.begin(), dir + "/talvex-driver.js");
    args.insert(args.end(), {"--assets", dir + "/assets"});
    return runProgram(fromEnv("TALVEX_NODE", "/usr/bin/node"), args, cwd, 600);
}

RunResult verifyLog(Build build, const std::string& log, const std::string& cwd) {
    if (build == kDesktop) return runTalvex({"--verify", log}, cwd);
    return runProgram(fromEnv("TALVEX_NODE", "/usr/bin/node"),
                      {fromEnv("TALVEX_WEB_VERIFY_DIR", "") + "/talvex-verify.js", log}, cwd, 600);
}

// The mid-game run recorded and verified by the desktop's driver, or by the browser build's under Node.
void BM_VerifyMidGameRun(benchmark::State& state) {
    const Build build = static_cast<Build>(state.range(0));
    if (build == kBrowserBuild && fromEnv("TALVEX_WEB_VERIFY_DIR", "").empty()) {
        state.SkipWithError("no browser build's verifier: TALVEX_WEB_VERIFY_DIR=build/web/verify");
        return;
    }
    TempDir dir;
    const std::string data = dir.file("data");
    MidGameRun::plantStore(data);
    dir.write("play.txt", MidGameRun::script());
    std::vector<std::string> args = MidGameRun::arguments(data, dir.file("play.txt"), dir.file("dump.json"));
    args.insert(args.end(), {"--record", dir.file("run.log")});
    if (runDriver(build, args, dir.path()).status != 0) {
        state.SkipWithError("the run could not be recorded");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const RunResult r = verifyLog(build, dir.file("run.log"), dir.path());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (r.status != 0) {
            state.SkipWithError("the log did not verify");
            return;
        }
    }
    state.counters["game_s_per_wall_s"] =
        MidGameRun::seconds() * static_cast<double>(state.iterations()) / (wall > 0 ? wall : 1);
}
BENCHMARK(BM_VerifyMidGameRun)
    ->ArgName("browser_build")
    ->Arg(kDesktop)
    ->Arg(kBrowserBuild)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A save's log: a few frames and a touch since the last one, then its checkpoint.
class BenchSource : public RunLogSource {
public:
    BenchSource() {
        writer.startRun({"bench", "cc", "", 0});
        writer.beginSession(0, 0, "s");
        writer.saved();
    }
    const std::vector<uint8_t>* sealForSave(uint64_t storeDigest) override {
        writer.frames(StepGrid::step(12), 90, 90);
        writer.touch({eng::TouchPhase::Down, 0, 100, 200});
        writer.frames(StepGrid::step(12), 3, 3);
        writer.touch({eng::TouchPhase::Up, 0, 100, 200});
        writer.checkpoint(1, storeDigest);
        return &writer.pending();
    }
    void saveEnded(bool committed) override { committed ? writer.saved() : writer.unseal(); }
    eng::RunLogWriter writer;
};

void BM_SaveWithLog(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "talvex-logsave-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    eng::Files::setWritableDir(dir + "/");
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    if (state.range(0) == 100) {
        sqlite3* db = store->sqlistOpen();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const std::vector<uint8_t> row(512, 7);
        for (int i = 0; i < 2000; ++i) RunLogTable::append(db, row);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        store->sqlistClose(db);
    }
    BenchSource source;
    store->setRunLogSource(&source);
    DiceData die;
    die.isExist = true;
    int n = 0;
    for (auto _ : state) {
        die.level = 1 + (n++ % 6);
        store->setGameRecrodDiceData(UserData::kRecordSlot, n % 25, &die);
    }
    store->setRunLogSource(nullptr);
    if (store->isSaveFailing()) state.SkipWithError("saves failed");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_SaveWithLog)->ArgName("wave")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
