// The verifier workers of one service process: threads that claim queued runs from the store, hand
// each log to its build's verifier program and record the verdict. A run is verified only when the
// replay ends on the wave its player claimed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ScoreStore.h"
#include "ScoresConfig.h"

class VerifyWorkers {
public:
    // The folder under the data folder where a log waits, as a file, for its verifier.
    static constexpr const char* kWorkFolder = "work";

    VerifyWorkers(ScoreStore& store, const ScoresConfig& config) : store_(store), config_(config) {}
    ~VerifyWorkers() { stop(); }
    void start();
    void stop();
    // A run was queued: a sleeping worker looks now instead of at its next poll.
    void wake();

private:
    void loop();
    void verify(const VerifyJob& job);
    int64_t staleAfter() const;

    ScoreStore& store_;
    const ScoresConfig& config_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::atomic<bool> stopping_{false};
};
