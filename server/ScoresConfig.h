// Everything an operator sets for one service: where it keeps its data, where it listens, which
// verifier plays each accepted build, and its limits. The clock is here so that tests can move it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

struct ScoresConfig {
    std::string dataDir;
    // A libpq connection string: the store is then that PostgreSQL database, shared with other
    // processes, instead of the SQLite file in dataDir.
    std::string postgres;
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port (ScoresService::port() says which)

    // What this process does: the API, verifier workers (when `workers` > 0), or both. Processes of
    // one role each share a PostgreSQL database.
    bool serveApi = true;

    // Build commit -> the program that verifies its logs (`PROGRAM --verify LOG`).
    std::map<std::string, std::string> verifiers;
    int workers = 2;
    int verifyWallSeconds = 60;
    int verifyCpuSeconds = 60;
    size_t verifyMemoryBytes = size_t{1} << 30;  // 0: no address-space limit

    size_t maxBodyBytes = size_t{4} << 20;
    // The whole of a request, from its first byte to the answer's last.
    int requestSeconds = 10;
    // Origins (scheme://host[:port]) whose pages may read the answers in a browser.
    std::set<std::string> corsOrigins;
    // Rate limits: a bucket of `burst` requests refilled by `perMinute`.
    int addressBurst = 60, addressPerMinute = 60;
    int playerBurst = 10, playerPerMinute = 10;
    // The one address whose X-Forwarded-For is believed; empty: none is.
    std::string trustedProxy;

    // Unix seconds, UTC.
    std::function<int64_t()> now;
};
