/*
 * Refills a bucket from the time passed when it is next used, so no timer runs; one lock covers
 * all buckets.
 */
#include "RateLimiter.h"

#include <algorithm>

bool RateLimiter::take(const std::string& key, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() >= kPruneAt) prune(now);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{static_cast<double>(burst_), now});
    Bucket& b = it->second;
    if (!fresh) {
        // Time is in seconds: at 30 a minute, 10 seconds add 5 tokens, never past burst_.
        b.tokens = std::min<double>(burst_, b.tokens + static_cast<double>(now - b.at) * perMinute_ / 60.0);
        b.at = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

void RateLimiter::prune(int64_t now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double refilled =
            it->second.tokens + static_cast<double>(now - it->second.at) * perMinute_ / 60.0;
        it = refilled >= burst_ ? buckets_.erase(it) : std::next(it);
    }
}
