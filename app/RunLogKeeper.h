// Keeps every real run a log, across launches, without any option: the launch's part of it. As a
// launch begins it looks at the store: a run in progress whose log agrees with the store (same build,
// its last checkpoint names this very store) goes on in a new session of that log, its generator
// seeded from the run's seed and this store (RunStart::runSeedOf, eng::RunSeed::gameplay); a run in
// progress with no such log begins one here; a run the store marks over whose log is still the
// current one (closed at the extra-chance offer) is finished. With no run in progress the launch's
// log begins too, from the menu, but the store keeps it only once the menu's run begins. A run begun
// after another ended in the same launch, or one given a seed from outside (ExternalSeed), begins
// its own log at the frame its battle is built. At a run's end its log becomes the last finished
// one, and the best one for a best.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LogRecording.h"
#include "engine/runlog/RunLog.h"
#include "store/RunLogHooks.h"

class RunLogKeeper : public RunLogHooks {
public:
    // Keeps the logs of this launch; it acts as the launch has prepared the store.
    explicit RunLogKeeper(eng::BuildId build);
    ~RunLogKeeper() override;
    RunLogKeeper(const RunLogKeeper&) = delete;
    RunLogKeeper& operator=(const RunLogKeeper&) = delete;

    // Decides as above; a resumed log seeds the generator again with its own derived seed.
    void storePrepared() override;
    // The launch ends: the session's last checkpoint; recording stops.
    void close();
    // The log of the run this launch played last, as far as it went; empty when none.
    std::vector<uint8_t> lastLog() const;

    void runStarts() override;
    void runEnds() override;

    // Whether a run that ended on `finalWave` is a new best: it holds the stored best wave and goes
    // beyond the best log's.
    static bool isNewBest(uint32_t finalWave);
    // Writes the store's log of `slot` ("current", "best" or "last") to `file`; false with the reason
    // (no store, no such log).
    static bool exportLog(const std::string& slot, const std::string& file, std::string& why);

private:
    void resume(const eng::RunLog& log, const std::string& bytes, const std::string& line);
    void endStoredRun(const eng::RunLog& log);
    void endRecording();
    // A log the store could not move to the finished slots (its write was lost) goes before the
    // next run's is appended after it; true when there was one (the log source is stopped then).
    static bool dropStaleCurrent();

    eng::BuildId build_;
    std::unique_ptr<LogRecording> recording_;
};
