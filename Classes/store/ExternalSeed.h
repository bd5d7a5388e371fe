// The seed a client hands the game for the next run before it starts: the scores service's seed of
// a ranked run, or eng::OfflineSeed::derive() for a run started offline (engine/runlog/RunSeed.h has
// the contract). The run takes it as it begins: its gameplay generator is seeded from it and its log
// records it in every session. A run that begins with none set has no outside seed (0 in its log)
// and plays on the generator as the launch left it. Only for the main thread, like the store.
#pragma once

#include <cstdint>

class ExternalSeed {
public:
    // The seed for the next run to begin; 0 clears it. A later call replaces an earlier one.
    static void setForNextRun(uint64_t seed);
    // The seed waiting for the next run; 0 when there is none.
    static uint64_t pending();
    // The run begins: the waiting seed, now cleared.
    static uint64_t take();
};
