// Sound through SDL2_mixer: one music stream and mixed effect chunks, decoded from the game's MP3s.
//
// Preloading only queues a file. Decoding a dozen MP3s up front would hold back the first frame (the
// splash preloads the whole catalogue while it is being built), so the platform decodes the queue one
// file after each drawn frame, and an effect played before its turn is decoded on the spot.
//
// The device opens after the first frame is on screen, too: finding and opening it can take tens of
// milliseconds. Until then music asked for is remembered and starts when it opens; effects, which
// nobody could hear during the first frame, are not played.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

struct MixerLibrary;

class SdlAudio : public Audio {
public:
    ~SdlAudio() override;
    // Opens the device; false when there is none (the caller keeps the game silent). Music asked for
    // before starts now.
    bool open();
    bool isOpen() const { return open_; }
    // The music asked for before the device opened.
    const std::string& wantedMusic() const { return wanted_.path; }
    bool wantedMusicLoops() const { return wanted_.loop; }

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
    const MixerLibrary* mix_ = nullptr;  // set by a successful open
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    // What the game asked of the music before the device opened.
    struct Wanted {
        std::string path;
        bool loop = false, paused = false;
    } wanted_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::deque<std::string> pending_;
};

// Installs SdlAudio, not yet open, as the game's audio.
void installSdlAudio();
// Opens the installed SdlAudio's device; without one, the silent backend takes over (with the music
// the game asked for), so the game plays on quietly.
void openSdlAudio();

}  // namespace eng
