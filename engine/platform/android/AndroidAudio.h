// Sound through the host's Java audio: every operation is one static call on the host's EngineAudio
// class (a music player for the one music channel, a sound pool for effects), made on the GL thread
// like every other engine call. Paths go over as the extracted files' full paths.
//
// Besides the game's own operations the platform pauses and resumes the whole output when the app
// goes to the background and comes back, as phones expect of a game; the game's handlers leave audio
// alone.
#pragma once

#include <jni.h>

#include <string>

#include "engine/audio/Audio.h"

namespace eng {

class AndroidAudio : public Audio {
public:
    // Finds the host's class and methods; false (logged) when any is missing.
    bool open();

    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void stopAllEffects() override;

    // Everything playing holds still, and carries on where it was.
    void pauseOutput();
    void resumeOutput();

private:
    struct Methods {
        jmethodID playMusic, pauseMusic, resumeMusic, stopMusic, isMusicPlaying, playEffect, preloadEffect,
            unloadEffect, stopAllEffects, pauseOutput, resumeOutput;
    };
    void callVoid(jmethodID method, const char* what) const;
    void callWithPath(jmethodID method, const std::string& path, const char* what) const;

    jclass class_ = nullptr;
    Methods m_{};
};

// Installs AndroidAudio when the host's audio class answers; otherwise the game stays silent.
void installAndroidAudio();
// The installed AndroidAudio, or null when the game is silent.
AndroidAudio* androidAudio();

}  // namespace eng
