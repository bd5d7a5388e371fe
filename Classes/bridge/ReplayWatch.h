// The door to watching a run: any screen of the bridge (the leaderboard's tabs) asks here, and the
// game above it (scenes), which knows how to play a run, answers through the opener it installs.
// While a watched replay's frames run, the bridge keeps what they do to the replay: no address is
// opened, nothing is shared to the player's pictures, nothing is sent to the scores service, the
// game service's screens, banners and back-key clock are the replay's own, and it makes no sound
// while the player's game is muted.
#pragma once

#include <functional>
#include <string>

class ReplayWatch {
public:
    using Opener = std::function<void(const std::string& logBytes, const std::string& title)>;

    // The game's opener; null takes watching away.
    static void install(Opener opener);
    // Whether a watch would open now: an opener is installed, watching is offered and no replay is
    // playing.
    static bool canWatch();

    // WATCHING A RUN LOG. Opens a watch of `logBytes`, a run log as the game records it (from this
    // device's store, or downloaded from the scores service), headed `title` ("Best run"). It plays
    // on a stage, store, game state and generators of its own; the player's scene, store, live state,
    // generators and run log wait untouched, receiving no frame and no touch, until the player
    // leaves, which returns them to exactly where they were. Bytes that cannot be replayed here
    // (damaged, cut short, recorded by another build, a start this game cannot make) open the watch
    // on a message that says so instead of a replay. Call it on the game's main loop: between frames
    // (an input callback) or inside one (a network answer); the watch takes over from the next frame.
    // False, doing nothing, when no watch can open (canWatch()).
    static bool watchRunLog(const std::string& logBytes, const std::string& title);

    // Off, no watch opens: a replayed run (the verifier) plays as though the player's watch had
    // never opened, since a watch leaves the player's game as it found it.
    static void setOffered(bool offered);
    // Set by the game while a watched replay's frames run, with whether the player's game is muted:
    // a watch is silent then, whatever the run's own setting was.
    static void setReplaying(bool replaying, bool playerMuted = false);
    static bool isReplaying();
    static bool isSilent();
};
