/*
 * Turns HTTP calls into ScoreStore operations and their results into replies. A request first pays
 * a token from its address's bucket, then is matched to a route; calls that act for an existing
 * player go through authenticate, which charges the player's bucket as well. Online and offline
 * submissions meet in acceptLog, which checks what needs no replay, stores the log and wakes the
 * workers. Helpers that can refuse write the reply themselves and return an empty string or false,
 * so the caller has only to return. bind must succeed before listen is called.
 */
#include "ScoresApi.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <nlohmann/json.hpp>

#include "ApiReply.h"
#include "ClockWeek.h"
#include "NameRules.h"
#include "PlayerKeys.h"
#include "RequestDeadline.h"
#include "VerifyWorkers.h"
#include "engine/runlog/OfflineSeed.h"
#include "engine/runlog/RunLogReader.h"

namespace {

using ApiReply::entries;
using ApiReply::isHex;
using ApiReply::number;
using ApiReply::refuse;
using ApiReply::seedHex;
using ApiReply::send;
using ApiReply::shownName;
using nlohmann::json;

// 16 bytes make 32 hex digits, the length the route patterns spell out as {32}; the two must
// change together.
constexpr size_t kIdBytes = 16;
constexpr size_t kSecretBytes = 32;
constexpr int kMaxCount = 100;
constexpr int kDefaultCount = 10;
constexpr int kMaxReach = 10;
constexpr int64_t kMaxWave = 1000000;
// Eighteen nines, the largest number the offline route's {1,18} lets through; it fits an int64_t.
constexpr int64_t kMaxCounter = 999999999999999999;
constexpr const char* kPlayerHeader = "X-Talvex-Player";
constexpr const char* kBearer = "Bearer ";

}  // namespace

ScoresApi::ScoresApi(ScoreStore& store, VerifyWorkers& workers, const ScoresConfig& config)
    : store_(store),
      workers_(workers),
      config_(config),
      byAddress_(config.addressBurst, config.addressPerMinute),
      byPlayer_(config.playerBurst, config.playerPerMinute),
      cors_(config.corsOrigins),
      server_(std::make_unique<httplib::Server>()) {
    routes();
}

// Defaulted here, where httplib::Server is a complete type, as deleting it through server_
// requires.
ScoresApi::~ScoresApi() = default;

// Returns the port really bound, which differs from the configured one when that is 0, or -1 on
// failure. The deadline is made here because its watchdog recognises connections by that port; a
// failed bind starts none.
int ScoresApi::bind() {
    const int port = config_.port == 0
                         ? server_->bind_to_any_port(config_.host)
                         : (server_->bind_to_port(config_.host, config_.port) ? config_.port : -1);
    if (port > 0)
        deadline_ = std::make_unique<RequestDeadline>(port, std::chrono::seconds(config_.requestSeconds));
    return port;
}

// Blocks the calling thread while the server runs, so stop() has to come from another one.
void ScoresApi::listen() { server_->listen_after_bind(); }

void ScoresApi::stop() { server_->stop(); }

// The address whose bucket pays for the request. The forwarded header counts only when the
// connection comes from the configured proxy; otherwise a client could name a new address each
// time and never run out of tokens.
std::string ScoresApi::clientAddress(const httplib::Request& req) const {
    if (config_.trustedProxy.empty() || req.remote_addr != config_.trustedProxy) return req.remote_addr;
    // The proxy appends the address it saw last; what comes before it is the client's to invent.
    const std::string forwarded = req.get_header_value("X-Forwarded-For");
    // From "a, b" this takes " b", and the leading space is cut below. A header without a comma is
    // used whole; a missing or blank one falls back to the connection's own address.
    const size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    const size_t first = last.find_first_not_of(' ');
    return first == std::string::npos ? req.remote_addr : last.substr(first);
}

void ScoresApi::routes() {
    httplib::Server& s = *server_;
    // These limits are set before listening. The timeouts restart with each read or write, while
    // the same number of seconds in bind() bounds the whole connection.
    s.set_payload_max_length(config_.maxBodyBytes);
    s.set_read_timeout(config_.requestSeconds, 0);
    s.set_write_timeout(config_.requestSeconds, 0);
    // One request a connection: its age is the request's, which RequestDeadline bounds.
    s.set_keep_alive_max_count(1);
    // Runs before route matching, so unknown paths and preflights cost a token too. Handled ends
    // the request here; Unhandled lets it go on to its route.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // First, so that a page may read even a refusal.
        cors_.allow(req, res);
        if (byAddress_.take(clientAddress(req), config_.now()))
            return httplib::Server::HandlerResponse::Unhandled;
        refuse(res, 429, "rate_limited", "too many requests from this address; try again later");
        return httplib::Server::HandlerResponse::Handled;
    });
    // httplib calls this for each status of 400 or more, including those the handlers set
    // themselves, so a reply that already has a body is left as it is. The rest are httplib's own
    // errors, which come without one.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413)
            refuse(res, 413, "too_large", "the request is larger than the service takes");
        else if (res.status == 404)
            refuse(res, 404, "not_found", "no such call");
        else
            refuse(res, res.status, "bad_request", "the request cannot be read");
    });
    // Exceptions from the store or any other call in a handler end here, which is why the handlers
    // catch none. Rethrowing is the way to reach the message; the second catch takes what is not a
    // std::exception.
    s.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr e) {
        // The operator's to read, never the client's: it may name the database.
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& what) {
            std::fprintf(stderr, "talvex-scores: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(),
                         what.what());
        } catch (...) {
            std::fprintf(stderr, "talvex-scores: %s %s failed\n", req.method.c_str(), req.path.c_str());
        }
        refuse(res, 500, "internal", "the service failed on this request");
    });
    s.Options(".*",
              [this](const httplib::Request& req, httplib::Response& res) { cors_.preflight(req, res); });
    // A pattern must match the whole path, so a run's route does not also take its "/log". The
    // group in brackets becomes req.matches[1], and an id that is not 32 lowercase hex digits gets
    // a 404 before any handler runs.
    s.Post("/v1/identities",
           [this](const httplib::Request&, httplib::Response& res) { createIdentity(res); });
    s.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res) { startRun(req, res); });
    s.Post("/v1/runs/([0-9a-f]{32})/log",
           [this](const httplib::Request& req, httplib::Response& res) { submitRun(req, res); });
    s.Post("/v1/offline-runs/([0-9]{1,18})/log",
           [this](const httplib::Request& req, httplib::Response& res) { submitOfflineRun(req, res); });
    s.Get("/v1/runs/([0-9a-f]{32})",
          [this](const httplib::Request& req, httplib::Response& res) { runState(req, res); });
    s.Get("/v1/runs/([0-9a-f]{32})/log",
          [this](const httplib::Request& req, httplib::Response& res) { runLog(req, res); });
    s.Get("/v1/top", [this](const httplib::Request& req, httplib::Response& res) { topList(req, res); });
    s.Get("/v1/players/([0-9a-f]{32})",
          [this](const httplib::Request& req, httplib::Response& res) { playerName(req, res); });
    s.Get("/v1/players/([0-9a-f]{32})/rank",
          [this](const httplib::Request& req, httplib::Response& res) { playerRank(req, res); });
    s.Post("/v1/players/([0-9a-f]{32})/name",
           [this](const httplib::Request& req, httplib::Response& res) { rename(req, res); });
    s.Delete("/v1/players/([0-9a-f]{32})",
             [this](const httplib::Request& req, httplib::Response& res) { removePlayer(req, res); });
    s.Delete("/v1/runs/([0-9a-f]{32})",
             [this](const httplib::Request& req, httplib::Response& res) { removeRun(req, res); });
}

// Returns the player's id, or "" once the refusal has been written. A malformed id, an unknown
// player and a wrong secret get the same 401, so the reply does not tell which ids exist.
std::string ScoresApi::authenticate(const httplib::Request& req, httplib::Response& res) {
    const std::string player = req.get_header_value(kPlayerHeader);
    const std::string auth = req.get_header_value("Authorization");
    // rfind with position 0 is a starts-with test. Any other scheme, or no header, leaves the
    // secret empty.
    const std::string secret = auth.rfind(kBearer, 0) == 0 ? auth.substr(std::strlen(kBearer)) : "";
    // Both values must pass isHex before the store is asked, so malformed headers cost no query.
    const std::optional<std::string> hash =
        isHex(player, kIdBytes) && isHex(secret, kSecretBytes) ? store_.secretHashOf(player) : std::nullopt;
    if (!hash || !PlayerKeys::matches(secret, *hash)) {
        refuse(res, 401, "unauthorized", "the player or the secret is wrong or missing");
        return {};
    }
    // Charged after the secret is checked, so requests without the right secret cannot use up a
    // player's allowance.
    if (!byPlayer_.take(player, config_.now())) {
        refuse(res, 429, "rate_limited", "too many requests from this player; try again later");
        return {};
    }
    return player;
}

// This reply is the one time the secret is shown: the store gets just its hash, so a lost secret
// cannot be read back.
void ScoresApi::createIdentity(httplib::Response& res) {
    const std::string player = PlayerKeys::randomHex(kIdBytes);
    const std::string secret = PlayerKeys::randomHex(kSecretBytes);
    if (!store_.addPlayer(player, PlayerKeys::secretHash(secret), config_.now()))
        return refuse(res, 503, "unavailable", "the service cannot make an identity now");
    send(res, 201, json{{"player", player}, {"secret", secret}, {"name", NameRules::generated(player)}});
}

void ScoresApi::startRun(const httplib::Request& req, httplib::Response& res) {
    const std::string player = authenticate(req, res);
    if (player.empty()) return;
    // The run's id is also the nonce its seed is derived from, so the client chooses neither. The
    // seed is stored before the reply, for acceptLog to compare with the log's.
    const std::string run = PlayerKeys::randomHex(kIdBytes);
    const uint64_t seed = PlayerKeys::runSeed(run, player);
    store_.startRun(run, player, seed, config_.now());
    send(res, 201, json{{"run", run}, {"seed", seedHex(seed)}});
}

void ScoresApi::submitRun(const httplib::Request& req, httplib::Response& res) {
    const std::string player = authenticate(req, res);
    if (player.empty()) return;
    const std::string run = req.matches[1];
    const std::optional<StartedRun> started = store_.startedRun(run);
    // Another player's run gets the same answer as one that does not exist. The run's state is not
    // tested here: a second submission is told apart by the store in acceptLog.
    if (!started || started->player != player)
        return refuse(res, 404, "no_run", "this player started no such run");
    acceptLog(req, res, run, *started, "the log's seed does not come from its run's nonce");
}

// Accepts a run begun without asking the service first. With no nonce issued, the seed comes from
// the player's id and a counter, and the store ties each counter to one run.
void ScoresApi::submitOfflineRun(const httplib::Request& req, httplib::Response& res) {
    const std::string player = authenticate(req, res);
    if (player.empty()) return;
    int64_t counter = 0;
    if (!number(req.matches[1], kMaxCounter, counter))
        return refuse(res, 400, "bad_counter", "the counter is a whole number from 0");
    const uint64_t seed = eng::OfflineSeed::derive(player, static_cast<uint64_t>(counter));
    // The new random id is just an offer: it is kept when the counter is new, while a resend gets
    // back the id stored the first time.
    const std::string run = store_.startOfflineRun(PlayerKeys::randomHex(kIdBytes), player,
                                                   static_cast<uint64_t>(counter), seed, config_.now());
    // Say counter 7 arrives first: the state is "started" and the log goes on. The same body again
    // matches the stored digest and goes on too; a different body gets 409, as does a counter
    // whose run was removed, for which run is empty.
    const std::optional<StartedRun> started = run.empty() ? std::nullopt : store_.startedRun(run);
    // The same log again is a replayed submission and counts once; another log under a used counter
    // would be a second run on a seed already played.
    if (!started || (started->state != "started" && started->digest != PlayerKeys::logDigest(req.body)))
        return refuse(res, 409, "counter_used", "this counter was used for another run");
    acceptLog(req, res, run, *started, "the log's seed does not come from the player's identity and counter");
}

// The common end of both submissions. A bad wave, a bad name or an empty body returns before
// submit, so the run stays open and the client can correct the request and send it again. Faults
// found in the log itself are submitted with a refusal, which uses the run up.
void ScoresApi::acceptLog(const httplib::Request& req, httplib::Response& res, const std::string& run,
                          const StartedRun& started, const std::string& wrongSeed) {
    int64_t wave = 0;
    if (!number(req.get_param_value("wave"), kMaxWave, wave))
        return refuse(res, 400, "bad_wave", "the claimed wave is a whole number from 0");
    if (req.has_param("name")) {
        std::string why;
        const std::optional<std::string> name = NameRules::accept(req.get_param_value("name"), why);
        if (!name) return refuse(res, 400, "bad_name", why);
        // Saved before the log is looked at, so the name stays even when the log is then refused.
        store_.setName(started.player, *name);
    }
    if (req.body.empty()) return refuse(res, 400, "no_log", "the body is the run's log");

    // One reading of the clock: the week a run counts in is the week of its submission.
    const int64_t now = config_.now();
    // The build and the refusal start empty. An unreadable log leaves the build so, and a refusal
    // still empty at submit means the log is to be replayed.
    Submission s{run, req.body, PlayerKeys::logDigest(req.body), "", wave, ClockWeek::isoWeek(now), now, ""};
    eng::RunLog log;
    std::string why;
    if (!eng::RunLogReader::read(req.body, log, why)) {
        s.refusal = "the log cannot be read: " + why;
    } else {
        s.build = log.build.commit;
        // Without a configured verifier for the build, no replay could be made. The seed test
        // below looks at the first session; a log with no sessions fails it as well.
        if (config_.verifiers.count(s.build) == 0)
            s.refusal = "an unknown build: " + s.build;
        else if (log.sessions.empty() || log.sessions.front().externalSeed != started.seed)
            s.refusal = wrongSeed;
    }
    // The store's outcome is answered before the refusal: resending a refused log gets 200 with
    // the run's state, not a second 422.
    switch (store_.submit(s)) {
        case ScoreStore::SubmitOutcome::AlreadySubmitted: {
            // The run can be removed between the two store calls, so a missing verdict is answered
            // with an empty state.
            const std::optional<RunVerdict> v = store_.verdict(run);
            return send(res, 200, json{{"run", run}, {"state", v ? v->state : ""}, {"duplicate", true}});
        }
        case ScoreStore::SubmitOutcome::DuplicateLog:
            return refuse(res, 409, "duplicate_log", "this log was already submitted for another run");
        case ScoreStore::SubmitOutcome::Accepted:
            break;
    }
    // Accepted means stored, not valid: a refused log ends here and no worker is woken for it.
    if (!s.refusal.empty()) return refuse(res, 422, "refused", s.refusal);
    // Woken after submit has returned, so the job is already in the store when a worker looks for
    // it.
    workers_.wake();
    send(res, 202, json{{"run", run}, {"state", "queued"}});
}

// Needs no identity: whoever has the id may ask. A run hidden by the operator is marked by its
// flag.
void ScoresApi::runState(const httplib::Request& req, httplib::Response& res) {
    const std::optional<RunVerdict> v = store_.verdict(req.matches[1]);
    if (!v) return refuse(res, 404, "no_run", "no such run");
    send(res, 200,
         json{{"run", std::string(req.matches[1])},
              {"state", v->state},
              {"reason", v->reason},
              {"claimedWave", v->claimedWave},
              {"wave", v->wave},
              {"hidden", v->hidden}});
}

void ScoresApi::runLog(const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::string> log = store_.verifiedLog(req.matches[1]);
    // Unknown, unverified and hidden runs share this answer.
    if (!log) return refuse(res, 404, "no_log", "no verified run has this id");
    res.status = 200;
    res.set_content(*log, "application/octet-stream");
}

// Reads the board's period into week, or writes the refusal and returns false. "all", also the
// default, gives "", which the store takes as all time; "week" gives the current ISO week.
bool ScoresApi::period(const httplib::Request& req, httplib::Response& res, std::string& week) {
    const std::string p = req.has_param("period") ? req.get_param_value("period") : "all";
    if (p != "all" && p != "week") {
        refuse(res, 400, "bad_period", "the period is all or week");
        return false;
    }
    week = p == "week" ? ClockWeek::isoWeek(config_.now()) : "";
    return true;
}

void ScoresApi::topList(const httplib::Request& req, httplib::Response& res) {
    std::string week;
    if (!period(req, res, week)) return;
    int64_t count = kDefaultCount;
    // The upper limit is passed to number; 0 is a number it may accept, so it is turned away
    // separately.
    if (req.has_param("count") && (!number(req.get_param_value("count"), kMaxCount, count) || count == 0))
        return refuse(res, 400, "bad_count", "the count is 1 to 100");
    send(res, 200, json{{"week", week}, {"entries", entries(store_.top(week, static_cast<int>(count)))}});
}

void ScoresApi::playerName(const httplib::Request& req, httplib::Response& res) {
    // The route's pattern has already checked the form of the id, so what is left to find out is
    // whether the player exists.
    const std::string player = req.matches[1];
    const std::optional<std::string> name = store_.nameOf(player);
    if (!name) return refuse(res, 404, "no_player", "no such player");
    send(res, 200, shownName(player, *name));
}

void ScoresApi::playerRank(const httplib::Request& req, httplib::Response& res) {
    std::string week;
    if (!period(req, res, week)) return;
    int64_t reach = 2;
    if (req.has_param("reach") && !number(req.get_param_value("reach"), kMaxReach, reach))
        return refuse(res, 400, "bad_reach", "the reach is 0 to 10");
    const std::string player = req.matches[1];
    const std::vector<BoardEntry> list = store_.around(week, player, static_cast<int>(reach));
    // 0 stands for unranked and remains when the player is not in the list. Taking the rank from
    // the same list that is sent keeps it in step with the entries shown.
    int64_t rank = 0;
    for (const BoardEntry& e : list)
        if (e.player == player) rank = e.rank;
    if (rank == 0) return refuse(res, 404, "unranked", "this player has no verified run on this board");
    send(res, 200, json{{"week", week}, {"rank", rank}, {"entries", entries(list)}});
}

// For routes whose captured id is a player: returns the caller's id when it is that player, else
// "" with the reply written. An empty id is passed on because authenticate has already answered.
// removeRun cannot use this, since its captured id is a run's.
std::string ScoresApi::owner(const httplib::Request& req, httplib::Response& res) {
    const std::string player = authenticate(req, res);
    if (player.empty() || player == req.matches[1]) return player;
    refuse(res, 403, "not_yours", "a player changes only their own data");
    return {};
}

void ScoresApi::rename(const httplib::Request& req, httplib::Response& res) {
    const std::string player = owner(req, res);
    if (player.empty()) return;
    std::string why;
    const std::optional<std::string> name = NameRules::accept(req.get_param_value("name"), why);
    if (!name) return refuse(res, 400, "bad_name", why);
    store_.setName(player, *name);
    // The answer shows what the entries show, which is not the new name while the operator hides it.
    send(res, 200, shownName(player, store_.nameOf(player).value_or("")));
}

void ScoresApi::removeRun(const httplib::Request& req, httplib::Response& res) {
    const std::string player = authenticate(req, res);
    if (player.empty()) return;
    const std::string run = req.matches[1];
    // The store is given both ids and decides ownership itself, so another player's run and an
    // unknown one both get 404.
    if (!store_.removeRun(player, run)) return refuse(res, 404, "no_run", "this player has no such run");
    send(res, 200, json{{"run", run}, {"removed", true}});
}

void ScoresApi::removePlayer(const httplib::Request& req, httplib::Response& res) {
    const std::string player = owner(req, res);
    if (player.empty()) return;
    // The player existed a moment ago in owner, so false here means another request removed them
    // in between.
    if (!store_.removePlayer(player)) return refuse(res, 404, "no_player", "no such player");
    send(res, 200, json{{"player", player}, {"removed", true}});
}
