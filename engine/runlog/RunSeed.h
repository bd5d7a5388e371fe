// How a run's seed from outside becomes its gameplay generator. CONTRACT: a ranked run takes the seed
// the scores service issued for it, a run started offline eng::OfflineSeed::derive(player, counter);
// the client hands it to the game's ExternalSeed before the run starts. Every session of that run
// then seeds the gameplay generator with gameplay(seed, digest of the store the session starts
// from), and the run log records the seed in each session, so the verifier derives the same
// generator and refuses any other. A run without one (0 in its log) derives its later sessions' the
// same way from a seed its first session names. Plain integer mixing (splitmix64), the same on
// every compiler and in the browser.
#pragma once

#include <cstdint>

namespace eng {

class RunSeed {
public:
    // The gameplay generator's seed for a session of the run `runSeed` that starts on the store of
    // digest `storeDigest`: the store alone then decides the draws, so relaunching on the same saved
    // run cannot draw again.
    static uint32_t gameplay(uint64_t runSeed, uint64_t storeDigest);
    // splitmix64's finaliser: every bit of `x` moves about half the bits of the result.
    static uint64_t mix(uint64_t x);
};

}  // namespace eng
