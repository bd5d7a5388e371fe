// Where each session of a run log starts, as a replay (the verifier's or a watch's) makes it in a
// writable folder of its own. The first session's store is made as its start names it; a later
// session's start is never taken on trust: it must be where the replay of the sessions before it left
// the game, the very store, the same seed from outside, and the generator a resume of that store
// draws (eng::RunSeed::gameplay). Only a log's first session may begin a run, never over a saved one;
// one with a seed from outside must begin it, with the generator that seed gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runlog/RunLog.h"
#include "store/RunStart.h"

class SessionStarts {
public:
    // Decodes every session's start of `log`, which must outlive this, and checks that they may follow
    // one another; false with the reason.
    bool read(const eng::RunLog& log, std::string& why);
    size_t size() const { return starts_.size(); }
    const RunStart& operator[](size_t index) const { return starts_[index]; }

    // Makes session `index`'s store in the current writable folder (the first), or checks that the
    // store there is the one its start names (a later one, which cannot follow a run the replay has
    // ended). False with the reason.
    bool prepare(size_t index, bool runEnded, std::string& why) const;
    // Sets both random streams as `start` names them; false when this game cannot hold them.
    static bool seedStreams(const RunStart& start);

    // The store's state line (StoreJournal) and digest (UserData::storeDigest) as it stands, each on
    // a connection of its own.
    static std::string storeLineNow();
    static uint64_t storeDigestNow();
    // A session as the player counts them, from 1.
    static std::string sessionName(size_t index);

private:
    const eng::RunLog* log_ = nullptr;
    std::vector<RunStart> starts_;
};
