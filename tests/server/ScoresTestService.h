// A scores service started in process for one test, on a free loopback port in a scratch folder,
// with a clock the test moves, and a client that speaks to it as a game would.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "ScoresService.h"
#include "support/Subprocess.h"

struct Answer {
    int status = 0;
    std::string body;
    nlohmann::json json;  // null unless the body is JSON
};

struct Identity {
    std::string player, secret;
};

class ScoresTestService {
public:
    // 2027-01-01 12:00 UTC, a Friday of ISO week 2026-W53.
    static constexpr int64_t kStart = 1798804800;

    // `adjust` changes the config before the service starts.
    using Adjust = std::function<void(ScoresConfig&)>;
    explicit ScoresTestService(const Adjust& adjust = {});
    ~ScoresTestService();

    void setNow(int64_t t) { now_ = t; }
    int64_t now() const { return now_; }
    const std::string& dataDir() const { return dataDir_; }
    int port() const { return service_->port(); }

    Answer get(const std::string& path, const std::map<std::string, std::string>& headers = {});
    Answer post(const std::string& path, const std::string& body,
                const std::map<std::string, std::string>& headers = {});
    Answer del(const std::string& path, const std::map<std::string, std::string>& headers = {});
    // Calls that must succeed: they fail the test (and return empty) otherwise.
    Identity identity();
    std::string startRun(const Identity& who, uint64_t* seed = nullptr);
    Answer submit(const Identity& who, const std::string& run, const std::string& log, int64_t wave,
                  const std::string& nameQuery = "");
    static std::map<std::string, std::string> auth(const Identity& who);
    // The run's state once a worker has judged it (verified or failed), or the last one seen when
    // none did in two minutes.
    Answer judged(const std::string& run);

private:
    TempDir dir_;
    std::string dataDir_;
    std::atomic<int64_t> now_{kStart};
    std::unique_ptr<ScoresService> service_;
};
