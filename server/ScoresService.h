// One running scores service: its store (the SQLite file in the data folder, or a PostgreSQL database
// shared with other hosts), its verifier workers and its HTTP server on a thread of its own. The
// program and the tests start it the same way.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "ScoresConfig.h"

class ScoreStore;
class VerifyWorkers;
class ScoresApi;

class ScoresService {
public:
    explicit ScoresService(ScoresConfig config);
    ~ScoresService();
    ScoresService(const ScoresService&) = delete;
    ScoresService& operator=(const ScoresService&) = delete;

    // The configured store: the PostgreSQL database, or the SQLite file in the data folder. Only the
    // one service on a SQLite file `serves` it, and queues again what its last process held.
    static std::unique_ptr<ScoreStore> openStore(const ScoresConfig& config, bool serves, std::string& why);

    bool start(std::string& why);
    void stop();
    int port() const { return port_; }

private:
    ScoresConfig config_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<VerifyWorkers> workers_;
    std::unique_ptr<ScoresApi> api_;
    std::thread listener_;
    int port_ = -1;
};
