#include "VerifyWorkers.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "VerifierRunner.h"

namespace {

constexpr auto kPoll = std::chrono::milliseconds(500);
constexpr int64_t kStaleMargin = 60;

}  // namespace

void VerifyWorkers::start() {
    stopping_ = false;
    for (int i = 0; i < config_.workers; ++i) threads_.emplace_back([this] { loop(); });
}

void VerifyWorkers::stop() {
    stopping_ = true;
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void VerifyWorkers::wake() { cv_.notify_one(); }

void VerifyWorkers::loop() {
    while (!stopping_) {
        const int64_t now = config_.now();
        // A database gone for a moment stops no worker: what it held is claimed again later.
        try {
            // A claim older than a verification can last is a dead worker's.
            if (std::optional<VerifyJob> job = store_.claimJob(now, now - staleAfter())) {
                verify(*job);
                continue;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "talvex-scores: a verifier worker waits for the database: %s\n", e.what());
        }
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, kPoll, [this] { return stopping_.load(); });
    }
}

int64_t VerifyWorkers::staleAfter() const { return int64_t{config_.verifyWallSeconds} * 2 + kStaleMargin; }

void VerifyWorkers::verify(const VerifyJob& job) {
    const auto program = config_.verifiers.find(job.build);
    if (program == config_.verifiers.end()) {
        store_.finishJob(job, false, "no verifier for the build " + job.build, 0);
        return;
    }
    // The file is named by the run's nonce, which the service made (hex only), never by the player.
    namespace fs = std::filesystem;
    const fs::path file = fs::path(config_.dataDir) / kWorkFolder / (job.run + ".log");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(job.log.data(), static_cast<std::streamsize>(job.log.size()));
        if (!out.flush()) {
            // Left claimed: a restart puts it back in the queue.
            return;
        }
    }
    const VerifierAnswer answer = VerifierRunner::run(
        program->second, file.string(),
        VerifierLimits{config_.verifyWallSeconds, config_.verifyCpuSeconds, config_.verifyMemoryBytes});
    std::error_code ec;
    fs::remove(file, ec);
    if (answer.unjudged) {
        std::fprintf(stderr,
                     "talvex-scores: the verifier of run %s was killed from outside; it is queued again\n",
                     job.run.c_str());
        store_.releaseJob(job);
    } else if (!answer.ok) {
        store_.finishJob(job, false, answer.reason, 0);
    } else if (answer.wave != job.claimedWave) {
        store_.finishJob(job, false,
                         "a claimed wave not reached: the claim is wave " + std::to_string(job.claimedWave) +
                             ", the replay ends on " + std::to_string(answer.wave),
                         answer.wave);
    } else {
        store_.finishJob(job, true, "", answer.wave);
    }
}
