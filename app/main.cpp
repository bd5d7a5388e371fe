// `talvex`: the game with a window, or with --headless the scripted driver that tests, benchmarks and
// acceptance checks run. Start-up failures (bad options, no assets, a data folder that cannot be
// written, an unreadable or malformed script) stop here with a clear message and a non-zero status.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "AssetFolder.h"
#include "Backend.h"
#include "BuildInfo.h"
#include "DataFolder.h"
#include "DriverOptions.h"
#include "IdentityCommands.h"
#include "LogReplay.h"
#include "RunLogKeeper.h"
#include "RunSummary.h"
#include "StateDump.h"
#include "WindowProgram.h"
#include "bridge/native/ServiceClock.h"
#include "bridge/native/ShareOffer.h"
#include "bridge/native/UrlOpener.h"
#include "bridge/scores/ScoresAddress.h"
#include "engine/Engine.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/FolderLock.h"
#include "engine/platform/headless/HeadlessScript.h"
#ifdef TALVEX_HAS_NET
#include "engine/platform/net/HttplibClient.h"
#endif
#include "model/AssetCheck.h"
#include "scenes/AppDelegate.h"
#include "scenes/RunWatch.h"
#include "store/ExternalSeed.h"

#ifndef TALVEX_VERSION
#define TALVEX_VERSION "unknown"
#endif

namespace {

namespace fs = std::filesystem;

// Exit statuses: 2 for a command line that cannot be understood, 1 for everything else that fails.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;

int fail(const std::string& message) {
    std::fprintf(stderr, "talvex: %s\n", message.c_str());
    return kFailure;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = argc > 0 && argv[0] ? fs::path(argv[0]).filename().string() : "talvex";
    DriverOptions opt;
    std::string error;
    if (!opt.parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), error)) {
        std::fprintf(stderr, "talvex: %s\n%s", error.c_str(), DriverOptions::usage(program).c_str());
        return kUsageError;
    }
    if (opt.help) {
        std::fputs(DriverOptions::usage(program).c_str(), stdout);
        return 0;
    }

    if (opt.version) {
        std::printf("talvex %s\n", TALVEX_VERSION);
        return 0;
    }

    std::string assets = opt.assetDir.empty() ? AssetFolder::locate() : opt.assetDir;
    if (assets.empty())
        return fail("no assets beside the program (share/talvex or assets); name them with --assets");
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) return fail("the asset folder " + assets + " does not exist");
    // A windowed run goes to the window program before anything here is locked or opened.
    std::string noWindow;
#ifdef TALVEX_WINDOW_PROGRAM
    if (Backend::wantsWindow(opt))
        WindowProgram::handOver(argc, argv, opt.assetDir.empty() ? assets : "", noWindow);
#endif
    eng::Files::setAssetDir(assets);
    // A folder that holds nothing of the game would start a silent game of 0x0 buttons.
    if (std::string why; !AssetCheck::checkAssets(why)) return fail(why);

    // A replayed log plays on a store of its own, never the player's.
    const std::string logToPlay = !opt.verify.empty() ? opt.verify : opt.replay;
    std::optional<LogReplay> replay;
    // Every launch records its run, so every launch names its build.
    const eng::BuildId build = opt.exportSlot.empty() ? BuildInfo::current(assets) : eng::BuildId{};
    if (!logToPlay.empty()) {
        replay.emplace();
        if (!replay->load(logToPlay, build, error)) return fail("the log does not replay: " + error);
        if (replay->scratchDir().empty()) return fail("no scratch folder for the replay");
    }
    std::string data = replay                ? replay->scratchDir()
                       : opt.dataDir.empty() ? DataFolder::defaultPath()
                                             : opt.dataDir;
    // Held until main returns: the store opens only under it.
    eng::FolderLock dataLock;
    if (!DataFolder::prepare(data, dataLock, error)) {
        if (dataLock.heldElsewhere() && Backend::askRunningWindowForward(opt, data))
            error += "; its window was asked to come forward";
        return fail(error);
    }
    if (!eng::Files::setWritableDir(data)) return fail("cannot use the data folder " + data);
    if (IdentityCommands::wanted(opt)) return IdentityCommands::run(opt);
    if (!opt.exportSlot.empty()) {
        if (!RunLogKeeper::exportLog(opt.exportSlot, opt.exportFile, error)) return fail(error);
        return 0;
    }

    eng::HeadlessScript script;
    if (!opt.script.empty()) {
        // A FIFO or a device would block the launch or read without end.
        if (!fs::exists(opt.script, ec)) return fail("the script " + opt.script + " does not exist");
        if (!fs::is_regular_file(opt.script, ec))
            return fail("the script " + opt.script + " is not a regular file");
        if (!script.load(opt.script, opt.dt)) {
            std::fprintf(stderr, "%s\n", script.error().c_str());
            return kFailure;
        }
    }

    // A replay makes each session's starting state and seed itself; every other launch keeps its
    // run's log.
    std::optional<RunLogKeeper> keeper;
    if (!replay) {
        if (opt.seed) eng::Random::seed(*opt.seed);
        keeper.emplace(build);
        if (opt.runSeed) ExternalSeed::setForNextRun(*opt.runSeed);
    }
    if (opt.clock) ServiceClock::setWallClock(ServiceClock::fromEngineTime(*opt.clock));
    if (opt.scores) ScoresAddress::set(*opt.scores);
    // A replay stays off the network; so does a game without a service, which keeps the null client.
    if (replay) ScoresAddress::set("");
#ifdef TALVEX_HAS_NET
    if (ScoresAddress::isSet()) eng::HttpClient::install(std::make_unique<eng::HttplibClient>());
#endif
    // A replayed log never opens a watch: it plays as though the player's watches had not opened.
    if (!replay)
        RunWatch::offer([assets, known = std::optional<eng::BuildId>()]() mutable {
            if (!known) known = BuildInfo::current(assets);
            return *known;
        });

    eng::HeadlessOptions run;
    run.frameStep = opt.dt;
    run.seconds = opt.seconds.value_or(-1);
    run.script = script.events();
    run.dump = [](const std::string& path) { return StateDump::write(path); };
    run.drawOnDemand = true;
    if (replay) run.frames = [&replay](float& step) { return replay->nextFrame(step); };
    Backend backend = Backend::choose(opt, data, std::move(run), noWindow);
    eng::HeadlessPlatform* headless = backend.headless;
    bool standIn = backend.standIn;
    std::string standInReason = backend.standInReason;
    // Only a player's window opens addresses in the browser; scripted and headless runs never do.
    UrlOpener::setEnabled(backend.windowed);
    // Shares go into the player's pictures from a window, into the data folder from every other run.
    ShareOffer::setToPictures(backend.windowed);
    // The player waits in real time for a window; a scripted headless run by engine time.
    ServiceClock::useRealTime(backend.windowed);
    eng::Platform::install(std::move(backend.platform));

    int status = 0;
    if (replay) {
        if (!replay->play(build, error)) status = fail("the log does not replay: " + error);
        std::fputs(replay->summary().c_str(), stdout);
    } else {
        AppDelegate app;
        status = eng::Platform::get().run(app);
        // The game stopped on a fault it cannot play on (its store cannot be opened): no dump, no
        // picture.
        if (const std::string why = app.failure(); !why.empty()) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return kFailure;
        }
        if (headless && !headless->launched()) return status;
        keeper->close();
    }
    if (!opt.record.empty()) {
        const std::vector<uint8_t> bytes = keeper->lastLog();
        if (bytes.empty()) {
            status = fail("no run was played, so there is no log for " + opt.record);
        } else if (!eng::AtomicFile::write(opt.record, std::string(bytes.begin(), bytes.end()), error)) {
            status = fail("cannot write the log " + opt.record + ": " + error);
        }
    }
    if (!opt.dump.empty() && !StateDump::write(opt.dump)) status = kFailure;
    if (!opt.screenshot.empty() &&
        !eng::Platform::get().captureFrame(eng::Director::get().drawList(), opt.screenshot))
        status = kFailure;
    if (standIn)
        std::fputs(RunSummary::text(standInReason, headless ? headless->frames() : 0).c_str(), stdout);
    return status;
}
