// What the stand-in's game service keeps: every best wave in the order it was reached, and the
// achievements unlocked, each with the wall-clock time it happened. Kept apart from the run's store,
// whose content must not depend on the date.
//
// Its file holds one entry a line, "best WAVE [SECONDS]" and "unlocked KEY [SECONDS]", SECONDS since
// 1970; an entry kept from before the dates has none. An unlock's KEY is the catalogue name of the
// achievement, which no build setting changes; a key the game does not know is kept as it is.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ServiceRecord {
public:
    struct Best {
        int wave = 0;
        std::optional<int64_t> when;
        bool operator==(const Best&) const = default;
    };

    // Oldest first; each higher than the one before. The last is the best.
    std::vector<Best> bests;
    // By key; the time it was first unlocked.
    std::map<std::string, std::optional<int64_t>> unlocked;

    // Reads as much of `text` as is sound; a damaged line is skipped.
    static ServiceRecord parse(const std::string& text);
    std::string text() const;

    // Adds `wave` as the new best when it beats the kept one; whether it did.
    bool submit(int wave, int64_t when);
    // Unlocks `key` once; whether this was the first time.
    bool unlock(const std::string& key, int64_t when);
    bool isUnlocked(const std::string& key) const { return unlocked.count(key) != 0; }
    int bestWave() const { return bests.empty() ? 0 : bests.back().wave; }
};
