// A watched replay's own game: a director stage, a store in a scratch folder, a game state and both
// random streams, none of them the player's. Its frames run only inside play(), which swaps each of
// them in for the player's and back, and with them the writable folder; no run recorder hears them.
// Between plays the player's are exactly as they were. It plays every session of a run log in turn,
// each launched as the verifier launches it (SessionStarts): the first from the start the log names,
// a later one on the store the replay of the one before left, after checking that it is the store
// and generator the session names. Each session's frames are fed with their recorded steps and input
// (RunLogPlayer), its store losing the saves the run lost (ReplayedLosses).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/RunLogPlayer.h"
#include "engine/runlog/RunLog.h"

class GameData;
class ReplayedLosses;
class SessionStarts;
class UserData;
namespace eng {
class RunRecorder;
}

class WatchWorld {
public:
    WatchWorld();
    ~WatchWorld();
    WatchWorld(const WatchWorld&) = delete;
    WatchWorld& operator=(const WatchWorld&) = delete;

    // What the player reads when a log cannot be watched.
    static constexpr const char* kDamaged = "Its log is damaged or cut short.";
    static constexpr const char* kOtherBuild = "It was recorded by another version of the game.";
    static constexpr const char* kNoStart = "Its start is not one this version can make.";
    static constexpr const char* kBroken = "Cannot go on";

    // Reads the log, checks this build replays it and starts its game; false with the reason the
    // player reads in `why` (the details go to the log). Between frames only.
    bool open(const std::string& bytes, const eng::BuildId& self, std::string& why);
    // Plays up to `frames` of the log's frames; the number played, fewer at the log's end.
    int play(int frames);
    // Plays until the replayed game shows the battle, at most `limit` frames; the number played.
    int playToBattle(int limit);

    bool ended() const;
    bool inBattle() const;
    // Across every session.
    uint64_t framesPlayed() const { return earlierFrames_ + (player_ ? player_->framesPlayed() : 0); }
    uint64_t frameCount() const { return frameCount_; }
    // The session playing, from 0, of how many the log has.
    size_t session() const { return session_; }
    size_t sessionCount() const { return log_.sessions.size(); }
    // Why the replay stopped before the log's end (kBroken: a later session does not start where the
    // one before left); empty otherwise.
    const std::string& stopReason() const { return stopReason_; }
    // The replayed game's wave.
    int wave() const;
    // The digest of the replay's store as it stands (UserData::storeDigest), for what its log's
    // checkpoints name.
    uint64_t storeDigest();
    const eng::Director::Stage& stage() const { return stage_; }

private:
    // Swaps the replay's stage, game state, store, streams and writable folder with the player's.
    void swapIn();
    void swapOut();
    // Launches session `index` on the world's stage and store; false with the details in `why`.
    bool launch(size_t index, std::string& why);
    // The next frame's step, going on into the next session at a session's end; false at the log's.
    bool nextFrame(float& step);
    int run(int frames, bool toBattle);
    template <class F>
    int inside(F&& work);

    eng::Director::Stage stage_;
    // The replay's while it is out of play, the player's while it plays: each swap exchanges them.
    GameData* game_ = nullptr;
    UserData* store_ = nullptr;
    eng::Random::Streams streams_;
    std::string folder_;
    // Out of play the player's saver (the browser's storage); the scratch folder has none.
    std::function<void()> onWritableChanged_;
    eng::RunRecorder* recorder_ = nullptr;
    std::string scratch_;
    eng::RunLog log_;
    std::unique_ptr<SessionStarts> starts_;
    size_t session_ = 0;
    uint64_t earlierFrames_ = 0;
    uint64_t frameCount_ = 0;
    std::string stopReason_;
    std::unique_ptr<eng::RunLogPlayer> player_;
    std::unique_ptr<ReplayedLosses> losses_;
    bool stopped_ = false;
    bool in_ = false;
};
