// Sound through Web Audio: every MP3 of the asset folder's sound/ is decoded once at start-up from
// the preloaded bytes; effects are buffer sources of their own (pitch, pan, gain), and the music
// channel is one source at a time that pauses and resumes where it was.
//
// Browsers start an audio context suspended until the user has interacted: the first touchend,
// mouseup or click resumes it (touchstart does not count as an activation). Until then effects are
// dropped rather than saved up, and the music waits and begins once sound is allowed. While the app
// is in the background the backend suspends the whole output (setAway), as a phone's platform does
// with an app it no longer shows, and resumes it on the way back. The page's JavaScript sees the state as
// Module.talvexAudio (context, decoded buffers, failures).
#pragma once

#include <string>

#include "engine/audio/Audio.h"

namespace eng {

class WebAudio : public Audio {
public:
    // `assetDir` is the asset folder in the virtual file system, ending in '/' (the MP3s of its sound/
    // are decoded at once); false when the browser has no Web Audio.
    bool open(const std::string& assetDir);

    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void stopAllEffects() override;

    // Suspends or resumes the output of the installed Web Audio, if there is one; what plays holds
    // its place meanwhile.
    static void setAway(bool away);
};

// Installs WebAudio as the game's audio when the browser has Web Audio; otherwise the game is silent.
void installWebAudio(const std::string& assetDir);

}  // namespace eng
