/*
 * Stands in for a sound device: each command is logged, and two flags track the music so that
 * isMusicPlaying gives a sensible answer. Playing music or an effect also goes through the base
 * class's recordStart, which feeds the dump.
 */
#include "engine/audio/Audio.h"
#include "engine/render/AssetIds.h"

namespace eng {

void NullAudio::record(Call call) {
    if (calls_.capacity() < kMaxCalls) calls_.reserve(kMaxCalls);
    // At 4096 entries the oldest 2048 go at once, so the remaining ones are shifted only once per
    // 2048 calls.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back(call);
}

std::string_view NullAudio::kept(const std::string& path) { return AssetIds::path(AssetIds::intern(path)); }

void NullAudio::playMusic(const std::string& path, bool loop) {
    record({"playMusic", kept(path), loop});
    musicPlaying_ = true;
    musicLoaded_ = true;
    recordStart("music", path);
}

void NullAudio::pauseMusic() {
    record({"pauseMusic", ""});
    // musicLoaded_ stays set, so resumeMusic can bring the music back.
    musicPlaying_ = false;
}

void NullAudio::resumeMusic() {
    record({"resumeMusic", ""});
    // Resuming brings back only music that was started and not stopped.
    if (musicLoaded_) musicPlaying_ = true;
}

void NullAudio::stopMusic(bool releaseData) {
    (void)releaseData;  // nothing is decoded here
    record({"stopMusic", ""});
    musicPlaying_ = false;
    musicLoaded_ = false;
}

unsigned NullAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    record({"playEffect", kept(path), loop, pitch, pan, gain});
    recordStart("effect", path);
    // Ids start at 1, since 0 means the effect could not start.
    return nextId_++;
}

void NullAudio::preloadEffect(const std::string& path) { record({"preloadEffect", kept(path)}); }

void NullAudio::unloadEffect(const std::string& path) { record({"unloadEffect", kept(path)}); }

void NullAudio::stopAllEffects() { record({"stopAllEffects", ""}); }

}  // namespace eng
