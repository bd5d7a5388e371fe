// ScoreStore in one SQLite file, for a service on one machine: one connection behind a lock, WAL so
// that a crash loses no committed submission, every statement with bound parameters.
#pragma once

#include <sqlite3.h>

#include <mutex>

#include "ScoreStore.h"

class SqliteStore : public ScoreStore {
public:
    ~SqliteStore() override;
    bool open(const std::string& path, std::string& why);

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
    // One process holds the file: whatever was claimed when it last stopped is queued again.
    void requeueClaimed();
    std::optional<RunVerdict> verdict(const std::string& run) override;
    std::optional<std::string> verifiedLog(const std::string& run) override;
    std::vector<BoardEntry> top(const std::string& week, int count) override;
    std::vector<BoardEntry> around(const std::string& week, const std::string& player, int reach) override;
    bool removeRun(const std::string& player, const std::string& run) override;
    bool removePlayer(const std::string& player) override;
    bool hideRun(const std::string& run, bool hidden) override;
    bool hideName(const std::string& player, bool hidden) override;

private:
    bool addMissingColumns();
    // Under the lock; false when the player is unknown or the run exists.
    bool insertRun(const std::string& run, const std::string& player, uint64_t seed, int64_t now);
    std::vector<BoardEntry> board(const char* sql, const std::string& week, const std::string& player,
                                  int64_t a);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};
