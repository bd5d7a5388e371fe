#include "engine/audio/Audio.h"

namespace eng {

void NullAudio::playMusic(const std::string& path, bool loop) {
    calls_.push_back({"playMusic", path, loop});
    musicPlaying_ = true;
    recordStart("music", path);
}

void NullAudio::pauseMusic() {
    calls_.push_back({"pauseMusic", ""});
    musicPlaying_ = false;
}

void NullAudio::resumeMusic() {
    calls_.push_back({"resumeMusic", ""});
    // Resuming brings back only music that was started and not stopped.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->op == "playMusic") {
            musicPlaying_ = true;
            break;
        }
        if (it->op == "stopMusic") break;
    }
}

void NullAudio::stopMusic(bool releaseData) {
    (void)releaseData;  // nothing is decoded here
    calls_.push_back({"stopMusic", ""});
    musicPlaying_ = false;
}

unsigned NullAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    calls_.push_back({"playEffect", path, loop, pitch, pan, gain});
    recordStart("effect", path);
    return nextId_++;
}

void NullAudio::preloadEffect(const std::string& path) { calls_.push_back({"preloadEffect", path}); }

void NullAudio::unloadEffect(const std::string& path) { calls_.push_back({"unloadEffect", path}); }

void NullAudio::stopAllEffects() { calls_.push_back({"stopAllEffects", ""}); }

}  // namespace eng
