// The service's HTTP face, version 1 (README.md lists every call): identities, ranked runs, their
// logs and the boards. Every refusal is a JSON body {"error", "message"} with its status; the limits
// on size, rate and time are checked before a handler does any work.
#pragma once

#include <memory>
#include <string>

#include "CorsPolicy.h"
#include "RateLimiter.h"
#include "ScoreStore.h"
#include "ScoresConfig.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class RequestDeadline;
class VerifyWorkers;

class ScoresApi {
public:
    ScoresApi(ScoreStore& store, VerifyWorkers& workers, const ScoresConfig& config);
    ~ScoresApi();
    // Binds the configured address; the port it got, or -1.
    int bind();
    void listen();
    void stop();

private:
    void routes();
    std::string clientAddress(const httplib::Request& req) const;
    // The authenticated player of the request, or empty with the refusal written to `res`.
    std::string authenticate(const httplib::Request& req, httplib::Response& res);
    void createIdentity(httplib::Response& res);
    void startRun(const httplib::Request& req, httplib::Response& res);
    void submitRun(const httplib::Request& req, httplib::Response& res);
    void submitOfflineRun(const httplib::Request& req, httplib::Response& res);
    // The log of the request's body for `run`, whose seed must be `started`'s, else refused with
    // `wrongSeed`.
    void acceptLog(const httplib::Request& req, httplib::Response& res, const std::string& run,
                   const StartedRun& started, const std::string& wrongSeed);
    void runState(const httplib::Request& req, httplib::Response& res);
    void runLog(const httplib::Request& req, httplib::Response& res);
    void topList(const httplib::Request& req, httplib::Response& res);
    void playerName(const httplib::Request& req, httplib::Response& res);
    void playerRank(const httplib::Request& req, httplib::Response& res);
    void rename(const httplib::Request& req, httplib::Response& res);
    void removeRun(const httplib::Request& req, httplib::Response& res);
    void removePlayer(const httplib::Request& req, httplib::Response& res);
    // The authenticated player when it is the one the path names, or empty with the refusal written.
    std::string owner(const httplib::Request& req, httplib::Response& res);
    // The week of a board query ("" for all time), or nothing with the refusal written.
    bool period(const httplib::Request& req, httplib::Response& res, std::string& week);

    ScoreStore& store_;
    VerifyWorkers& workers_;
    const ScoresConfig& config_;
    RateLimiter byAddress_;
    RateLimiter byPlayer_;
    CorsPolicy cors_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<RequestDeadline> deadline_;
};
