// A session's starting state as the run's recorder writes it: "seed N" on the first line, the
// generator's seed, then the store as the session began (StoreJournal's state line). A replay reads
// it back and makes that store in the writable folder it plays in, which is never the player's.
#pragma once

#include <cstdint>
#include <string>

class RunStart {
public:
    // The seed and the store's line; false when `start` is not a starting state.
    static bool parse(const std::string& start, uint32_t& seed, std::string& storeLine);
    // Makes the store of the current writable folder hold exactly `storeLine` (its tables made first,
    // as a launch makes them); false when this build cannot make that store.
    static bool makeStore(const std::string& storeLine);
};
