// Sound through SDL2_mixer: one music stream and mixed effect chunks, decoded from the game's MP3s.
//
// Preloading only queues a file. Decoding a dozen MP3s up front would hold back the first frame (the
// splash preloads the whole catalogue while it is being built), so the platform decodes the queue one
// file after each drawn frame, and an effect played before its turn is decoded on the spot.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudio : public Audio {
public:
    ~SdlAudio() override;
    // Opens the device; false when there is none (the caller keeps the game silent).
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
    // Decodes the oldest queued preload, if any; true while more are queued.
    bool decodePending();
    // Preloads not decoded yet.
    size_t pendingCount() const { return pending_.size(); }

private:
    Mix_Chunk* chunk(const std::string& path);

    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::deque<std::string> pending_;
};

// Installs SdlAudio as the game's audio when a device opens; otherwise leaves the silent backend.
void installSdlAudio();

}  // namespace eng
