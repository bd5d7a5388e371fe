// What the service keeps, whatever keeps it: players (an id and the hash of their secret, a chosen
// name or none), runs from the nonce that started them to their verdict, and the boards read from the
// verified ones. SQLite keeps it for one machine; PostgreSQL shares it between hosts.
// Every method is safe to call from several threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BoardEntry {
    int64_t rank = 0;
    std::string run;
    std::string player;
    std::string name;  // chosen or generated
    int64_t wave = 0;
};

struct StartedRun {
    std::string player;
    uint64_t seed = 0;
    std::string state;
    std::string digest;  // of its log, once submitted
};

struct RunVerdict {
    std::string state;  // started, queued, claimed, verified or failed
    std::string reason;
    int64_t claimedWave = 0;
    int64_t wave = 0;
    bool hidden = false;  // by the operator
};

struct Submission {
    std::string run;
    std::string log;
    std::string digest;
    std::string build;
    int64_t claimedWave = 0;
    std::string week;
    int64_t now = 0;
    // Set when the log was refused before any replay: the run is kept, failed, with this reason.
    std::string refusal;
};

struct VerifyJob {
    std::string run;
    // Whose claim this is: a verdict counts only from the claim that holds the job.
    std::string claim;
    std::string build;
    std::string log;
    int64_t claimedWave = 0;
};

class ScoreStore {
public:
    enum class SubmitOutcome { Accepted, AlreadySubmitted, DuplicateLog };

    virtual ~ScoreStore() = default;
    virtual bool addPlayer(const std::string& id, const std::string& secretHash, int64_t now) = 0;
    virtual std::optional<std::string> secretHashOf(const std::string& player) = 0;
    // "" for a player who chose no name yet; nothing for no such player.
    virtual std::optional<std::string> nameOf(const std::string& player) = 0;
    // A name the operator hid is still kept as chosen, but shown as the generated one.
    virtual void setName(const std::string& player, const std::string& name) = 0;
    virtual void startRun(const std::string& run, const std::string& player, uint64_t seed, int64_t now) = 0;
    // A run started offline, bound to the player's counter: `run` when the counter is new, the run
    // it started before when it is not, "" when that run was removed (a counter is never used twice).
    virtual std::string startOfflineRun(const std::string& run, const std::string& player, uint64_t counter,
                                        uint64_t seed, int64_t now) = 0;
    virtual std::optional<StartedRun> startedRun(const std::string& run) = 0;
    virtual SubmitOutcome submit(const Submission& s) = 0;
    // A queued job, or one claimed before `staleBefore` by a worker that must have died.
    virtual std::optional<VerifyJob> claimJob(int64_t now, int64_t staleBefore) = 0;
    // Ignored unless the job is still under this claim.
    virtual void finishJob(const VerifyJob& job, bool verified, const std::string& reason, int64_t wave) = 0;
    // Gives the job back to the queue unjudged; ignored unless it is still under this claim.
    virtual void releaseJob(const VerifyJob& job) = 0;
    virtual std::optional<RunVerdict> verdict(const std::string& run) = 0;
    // The log of a verified run only.
    virtual std::optional<std::string> verifiedLog(const std::string& run) = 0;
    // Each player's best verified run, best first; ties to the one verified first. An empty week is
    // all time.
    virtual std::vector<BoardEntry> top(const std::string& week, int count) = 0;
    virtual std::vector<BoardEntry> around(const std::string& week, const std::string& player, int reach) = 0;

    // The player's own removals: false when there was nothing of theirs to remove. A removed run
    // takes its log with it; a removed player takes every run, and the identity stops working.
    virtual bool removeRun(const std::string& player, const std::string& run) = 0;
    virtual bool removePlayer(const std::string& player) = 0;
    // The operator's: a hidden run is never listed nor served, a hidden name is shown as the
    // generated one, until shown again. False when there is no such run or player.
    virtual bool hideRun(const std::string& run, bool hidden) = 0;
    virtual bool hideName(const std::string& player, bool hidden) = 0;
};
