// The only place where the game touches the audio engine: static operations over its music channel and
// its effect player. The player's mute flag (GameData::isMute) is a gate at start time only: while it is
// set playBgm and effectSound do nothing, but turning it on does not stop what already plays, and turning
// it off restarts nothing. Loading, unloading, pausing and stopping ignore it.
//
// Also the game's sound catalogue: every file and the event it belongs to, so callers name a constant
// here instead of repeating a path.
#pragma once

#include <string>
#include <vector>

class SoundManager {
public:
    // An enemy hit that asks for a sound: attackSoundPath(n) with n drawn from 1..kAttackSoundCount.
    static constexpr int kAttackSoundCount = 3;
    static constexpr const char* kBtnSound = "sound/btn.mp3";            // a button press
    static constexpr const char* kEnemyDieSound = "sound/enemydie.mp3";  // a boss dies
    static constexpr const char* kGameOverSound = "sound/gameover.mp3";  // the run is lost for good
    static constexpr const char* kMixSound = "sound/mix.mp3";            // two dice merge
    static constexpr const char* kResultSound = "sound/result.mp3";      // the result scene is built
    static constexpr const char* kSwipeSound = "sound/swipe.mp3";        // preloaded only
    // A wave starts (music channel, playBgm) and fast mode is switched on (effectSound).
    static constexpr const char* kWaveStartSound = "sound/wavestart.mp3";

    static const std::string& attackSoundPath(int number);
    // All ten files, in the order the splash preloads them.
    static const std::vector<std::string>& soundCatalogue();
    // effectLoad of every catalogue file, in catalogue order.
    static void preloadCatalogue();

    // Starts the file on the music channel, replacing what plays there; nothing while muted.
    static void playBgm(const std::string& path, bool loop);
    static void pauseBgm();
    static void resume();
    // Stops the music channel and keeps its loaded data.
    static void stopBgm();
    static bool isPlayBgm();

    // Plays the file as an effect (pitch 1, pan 0, gain 1); nothing while muted.
    static void effectSound(const std::string& path, bool loop);
    static void effectLoad(const std::string& path);
    static void effectUnLoad(const std::string& path);
    static void stopAllEffectSound();

private:
    static bool isMuted();
};
