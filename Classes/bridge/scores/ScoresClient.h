// The game's side of the online scores service: it makes the player's identity at first use, hands
// the next run its seed (the service's nonce, or one derived offline from the identity and a counter
// when the service is out of reach), queues each submitScore with the log of the run that reached the
// wave, found by the seed the log carries (ScoresOutbox), and sends the queue whenever the service answers,
// and reads the boards for the leaderboard's global tab. Everything goes through the engine's HTTP client and
// so never holds up a frame. Nothing is sent before the player agreed, nor at all without a service address.
//
// One instance per process, made on first use and never destroyed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bridge/scores/ScoresIdentity.h"
#include "engine/Engine.h"

class ScoresClient {
public:
    // How long one exchange may take, and how soon a queue that could not go out is tried again.
    static constexpr float kRequestSeconds = 10;
    static constexpr float kRetrySeconds = 30;
    static constexpr int kTopCount = 10;
    static constexpr int kReach = 2;

    struct Entry {
        int rank = 0;
        std::string run, player, name;
        int wave = 0;
    };
    struct Board {
        // Empty when the board arrived; otherwise why not.
        std::string error;
        std::string week;
        std::vector<Entry> top;
        // 0 when the player has no entry on it.
        int rank = 0;
        std::vector<Entry> around;
    };
    enum class Period { All, Week };
    using BoardDone = std::function<void(const Board&)>;
    using LogDone = std::function<void(bool ok, const std::string& log)>;

    static ScoresClient& get();
    static bool enabled();

    const ScoresIdentity& identity() const { return id_; }
    bool consented() const { return id_.consented; }
    // The player agreed to send the run's log, the identity and the name: from now on the client
    // makes the identity, asks for run nonces and sends the queue.
    void agree();
    // The player chose a name (already accepted by PlayerName); it goes with the next submission.
    void chooseName(const std::string& name);
    // Replaces the identity with the one of an export code; false when the code does not read.
    bool importCode(const std::string& code);

    // At launch: reads the identity and sends whatever waits.
    void resume();
    // A submitScore: queues the best run's log claiming `wave` and sends it when it can.
    void submit(int wave);
    // Sends the oldest waiting submission, and the next after it, until the queue is empty or the
    // service does not answer.
    void flush();

    void fetchBoard(Period period, BoardDone done);
    void fetchLog(const std::string& run, LogDone done);

    // Tests: forget everything held in memory, as after a process start.
    void reset();

private:
    ScoresClient() = default;
    void ensureIdentity(const std::function<void(bool)>& then);
    // The seed of the next ranked run: the service's for a run it starts, else one derived offline.
    void ensureRun();
    void armNextRun();
    // The next run took its seed: it is now a run begun, and another is prepared.
    void noticeRunBegan();
    eng::Node* timerOwner();
    void sendNext();
    void retryLater();
    eng::HttpRequest request(const std::string& method, const std::string& path, bool authenticated) const;
    static Board parseBoard(const std::string& topBody, const std::string& rankBody);

    ScoresIdentity id_;
    bool loaded_ = false;
    bool makingIdentity_ = false;
    bool askingRun_ = false;
    bool sending_ = false;
    std::vector<std::function<void(bool)>> waitingForIdentity_;
    eng::RefPtr<eng::Node> timerOwner_;
};
