// What a session of a run log starts from, as the game's recorder encodes it in the log (opaque bytes
// to the log itself); a replay, the verifier's or a watched one, makes it again in a writable folder
// of its own, never the player's. A resumed run's session names the seed its launch derived for the
// generator (eng::RunSeed); the first session of a launch's log names the gameplay generator's whole
// state as the launch prepared the store; a log begun with a new run from the menu after another run
// ended in the same launch names that state as the run's battle was built, and the run's hidden
// start. Each names the store as it stood (StoreJournal's state line), which holds every setting a
// run reads: the speed mode, the best wave that decides the hints, the saved run a resume reads.
//
//     launch seed S\n<state line>
//     launch state\n<gameplay stream>\n<cosmetic stream>\n<state line>
//     run hidden H\n<gameplay stream>\n<cosmetic stream>\n<state line>
#pragma once

#include <cstdint>
#include <string>

#include "engine/runlog/RunLog.h"

class RunStart {
public:
    enum class From { Launch, Run };

    From from = From::Launch;
    uint32_t seed = 0;
    // The gameplay stream's state; for a launch, empty when the seed names it. The cosmetic
    // stream's goes with it: a replay then also shows and sounds as the run did.
    std::string generator;
    std::string cosmetic;
    bool hidden = false;
    std::string store;

    std::string encode() const;
    // False, with `out` unchanged, for text encode() does not write.
    static bool decode(const std::string& text, RunStart& out);

    // Makes the store of the current writable folder hold exactly `storeLine` (its tables made first,
    // as a launch makes them); false when this build cannot make that store.
    static bool makeStore(const std::string& storeLine);

    // The seed a resumed session's generator is derived from (eng::RunSeed::gameplay): the run's
    // seed from outside, or for a run without one the digest of its first session's start.
    static uint64_t runSeedOf(const eng::RunLog& log);
    // The store digest of the log's last checkpoint; 0 when it has none.
    static uint64_t lastStoreDigest(const eng::RunLog& log);
};
