// A watched replay's own game: a director stage, a store in a scratch folder, a game state and both
// random streams, none of them the player's. Its frames run only inside play(), which swaps each of
// them in for the player's and back, and with them the writable folder; no run recorder hears them.
// Between plays the player's are exactly as they were. It plays one session of a run log from the
// start the log names, the frames fed with their recorded steps and input (RunLogPlayer), its store
// losing the saves the run lost (ReplayedLosses).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/RunLogPlayer.h"
#include "engine/runlog/RunLog.h"

class GameData;
class ReplayedLosses;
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
    static constexpr const char* kSessions = "It spans several launches; this version watches one.";

    // Reads the log, checks this build replays it and starts its game; false with the reason the
    // player reads in `why` (the details go to the log). Between frames only.
    bool open(const std::string& bytes, const eng::BuildId& self, std::string& why);
    // Plays up to `frames` of the log's frames; the number played, fewer at the log's end.
    int play(int frames);
    // Plays until the replayed game shows the battle, at most `limit` frames; the number played.
    int playToBattle(int limit);

    bool ended() const;
    bool inBattle() const;
    uint64_t framesPlayed() const { return player_ ? player_->framesPlayed() : 0; }
    uint64_t frameCount() const { return player_ ? player_->frameCount() : 0; }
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
    bool start(std::string& why);
    int run(int frames, bool toBattle);
    template <class F>
    int inside(F&& work);

    eng::Director::Stage stage_;
    // The replay's while it is out of play, the player's while it plays: each swap exchanges them.
    GameData* game_ = nullptr;
    UserData* store_ = nullptr;
    eng::Random::Streams streams_;
    std::string folder_;
    eng::RunRecorder* recorder_ = nullptr;
    std::string scratch_;
    eng::RunLog log_;
    std::unique_ptr<eng::RunLogPlayer> player_;
    std::unique_ptr<ReplayedLosses> losses_;
    bool stopped_ = false;
    bool in_ = false;
};
