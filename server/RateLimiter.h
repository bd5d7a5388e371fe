// Token buckets keyed by a player or an address: each holds up to `burst` requests and refills at
// `perMinute`, on the service's clock. Buckets that are full again are forgotten, so a flood of
// addresses costs memory only while they are limited.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class RateLimiter {
public:
    RateLimiter(int burst, int perMinute) : burst_(burst), perMinute_(perMinute) {}
    // Takes one request from the key's bucket; false when it is empty.
    bool take(const std::string& key, int64_t now);

private:
    struct Bucket {
        double tokens = 0;
        int64_t at = 0;
    };
    static constexpr size_t kPruneAt = 100000;
    void prune(int64_t now);

    int burst_, perMinute_;
    std::mutex mutex_;
    std::map<std::string, Bucket> buckets_;
};
