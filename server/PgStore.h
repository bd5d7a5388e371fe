// ScoreStore on PostgreSQL, for a service past one machine: several API processes and verifier
// workers on separate hosts share one database. Workers claim jobs with FOR UPDATE SKIP LOCKED, so
// two never take the same one and none waits on another's; a claim older than a verification can
// last is a dead worker's, and the job is claimed again. One connection per process, behind a lock.
#pragma once

#include <memory>
#include <mutex>
#include <pqxx/pqxx>
#include <string>
#include <utility>

#include "ScoreStore.h"

class PgStore : public ScoreStore {
public:
    // `conninfo` is the operator's libpq connection string (a setting; no password is built in).
    bool open(const std::string& conninfo, std::string& why);

    bool addPlayer(const std::string& id, const std::string& secretHash, int64_t now) override;
    std::optional<std::string> secretHashOf(const std::string& player) override;
    std::optional<std::string> nameOf(const std::string& player) override;
    void setName(const std::string& player, const std::string& name) override;
    void startRun(const std::string& run, const std::string& player, uint64_t seed, int64_t now) override;
    std::string startOfflineRun(const std::string& run, const std::string& player, uint64_t counter,
                                uint64_t seed, int64_t now) override;
    std::optional<StartedRun> startedRun(const std::string& run) override;
    SubmitOutcome submit(const Submission& s) override;
    std::optional<VerifyJob> claimJob(int64_t now, int64_t staleBefore) override;
    void finishJob(const VerifyJob& job, bool verified, const std::string& reason, int64_t wave) override;
    void releaseJob(const VerifyJob& job) override;
    std::optional<RunVerdict> verdict(const std::string& run) override;
    std::optional<std::string> verifiedLog(const std::string& run) override;
    std::vector<BoardEntry> top(const std::string& week, int count) override;
    std::vector<BoardEntry> around(const std::string& week, const std::string& player, int reach) override;
    bool removeRun(const std::string& player, const std::string& run) override;
    bool removePlayer(const std::string& player) override;
    bool hideRun(const std::string& run, bool hidden) override;
    bool hideName(const std::string& player, bool hidden) override;

private:
    // Runs `body` in a transaction of its own, under the lock. A connection found broken (the
    // database restarted, a network gone for a moment) is made again and the body run once more: it
    // never committed, so nothing happens twice. A commit whose outcome is unknown is not retried.
    template <typename Body>
    auto attempt(Body&& body) -> decltype(body(std::declval<pqxx::work&>())) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int tries = 1;; ++tries) {
            try {
                pqxx::work w(connection());
                return body(w);
            } catch (const pqxx::broken_connection&) {
                db_.reset();
                if (tries == kTries) throw;
            }
        }
    }
    pqxx::connection& connection();

    static constexpr int kTries = 2;
    std::vector<BoardEntry> board(const std::string& sql, const std::string& week, const std::string& player,
                                  int64_t a);

    std::string conninfo_;
    std::mutex mutex_;
    std::unique_ptr<pqxx::connection> db_;
};
