/*
 * Plays music and effects through the loaded mixer functions, in two states. Until open()
 * succeeds, music calls only edit wanted_ and effects are refused; afterwards the same calls drive
 * the mixer, beginning with a replay of wanted_. Effects go through chunk(), which keeps each
 * decoded file in chunks_, whether playEffect needs it at once or decodePending reaches it in the
 * queue. When the device cannot be opened, openSdlAudio puts NullAudio in place.
 */
#include "engine/platform/desktop/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/platform/desktop/MixerLibrary.h"

namespace eng {

SdlAudio::~SdlAudio() {
    // Without an open device nothing was loaded. Otherwise playback stops before its data is
    // freed, and the mixer closes before SDL's audio does.
    if (!open_) return;
    mix_->HaltChannel(-1);
    mix_->HaltMusic();
    if (music_) mix_->FreeMusic(music_);
    for (auto& [path, c] : chunks_) mix_->FreeChunk(c);
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open() {
    mix_ = MixerLibrary::get();
    if (!mix_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("no audio: %s", SDL_GetError());
        return false;
    }
    if ((mix_->Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("no MP3 decoder: %s", SDL_GetError());
    if (mix_->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log("no audio device: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_->AllocateChannels(32);
    // Set before the replay, or playMusic would only store the wish again. wanted_ is cleared last
    // because playMusic holds a reference to its path.
    open_ = true;
    if (!wanted_.path.empty()) {
        playMusic(wanted_.path, wanted_.loop);
        if (wanted_.paused) pauseMusic();
    }
    wanted_ = {};
    return true;
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!open_) {
        wanted_ = {path, loop, false};
        return;
    }
    // The same path again reuses the loaded music and starts it over; only a different path frees
    // it.
    if (music_ && musicPath_ != path) {
        mix_->HaltMusic();
        mix_->FreeMusic(music_);
        music_ = nullptr;
    }
    if (!music_) music_ = mix_->LoadMUS(Files::assetPath(path).c_str());
    if (!music_) {
        log("music %s: %s", path.c_str(), SDL_GetError());
        return;
    }
    musicPath_ = path;
    if (mix_->PlayMusic(music_, loop ? -1 : 1) == 0) recordStart("music", path);
}

void SdlAudio::pauseMusic() {
    if (!open_) {
        wanted_.paused = true;
        return;
    }
    mix_->PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (!open_) {
        wanted_.paused = false;
        return;
    }
    mix_->ResumeMusic();
}

void SdlAudio::stopMusic(bool releaseData) {
    if (!open_) {
        wanted_ = {};
        return;
    }
    mix_->HaltMusic();
    if (releaseData && music_) {
        mix_->FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

bool SdlAudio::isMusicPlaying() const {
    if (!open_) return !wanted_.path.empty() && !wanted_.paused;
    return mix_->PlayingMusic() != 0 && mix_->PausedMusic() == 0;
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    // Off the queue before decoding, so decodePending does not meet a failing file again;
    // playEffect would still retry it.
    pending_.erase(std::remove(pending_.begin(), pending_.end(), path), pending_.end());
    Mix_Chunk* c = mix_->LoadWAV_RW(SDL_RWFromFile(Files::assetPath(path).c_str(), "rb"), 1);
    if (!c) {
        log("effect %s: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    return chunks_[path] = c;
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    if (!open_) return 0;
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    // Takes the first free channel, with no time limit. Here 0 means no repeats, where PlayMusic
    // takes 1 to play once. With all 32 channels busy the result is -1.
    int ch = mix_->PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
    if (ch < 0) return 0;
    mix_->Volume(ch, int(std::lround(std::fmin(std::fmax(gain, 0.0f), 1.0f) * MIX_MAX_VOLUME)));
    // Pan -1 gives 254 left and 0 right, 0 gives 127 on both sides, 1 gives 0 and 254.
    float p = std::fmin(std::fmax(pan, -1.0f), 1.0f);
    mix_->SetPanning(ch, Uint8(std::lround(127 * (1 - p))), Uint8(std::lround(127 * (1 + p))));
    recordStart("effect", path);
    // Channel 0 is returned as 1, which leaves 0 to mean that nothing was started.
    return unsigned(ch) + 1;
}

void SdlAudio::preloadEffect(const std::string& path) {
    if (chunks_.count(path) || std::find(pending_.begin(), pending_.end(), path) != pending_.end()) return;
    pending_.push_back(path);
}

bool SdlAudio::decodePending() {
    if (pending_.empty()) return false;
    // Decoding needs the device's format.
    if (!open_) return true;
    const std::string path = pending_.front();  // a copy: chunk() takes it off the queue, decoded or not
    chunk(path);
    return !pending_.empty();
}

void SdlAudio::unloadEffect(const std::string& path) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), path), pending_.end());
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // Any channel may be playing this chunk, so all are halted before it is freed; other effects
    // stop too.
    mix_->HaltChannel(-1);  // chunks exist only once the device is open
    mix_->FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudio::stopAllEffects() {
    if (open_) mix_->HaltChannel(-1);
}

void installSdlAudio() { Audio::install(std::make_unique<SdlAudio>()); }

void openSdlAudio() {
    auto* audio = dynamic_cast<SdlAudio*>(&Audio::get());
    if (!audio || audio->isOpen() || audio->open()) return;
    auto quiet = std::make_unique<NullAudio>();
    // The device is still closed here, so isMusicPlaying answers from wanted_.
    if (audio->isMusicPlaying()) quiet->playMusic(audio->wantedMusic(), audio->wantedMusicLoops());
    Audio::install(std::move(quiet));
}

}  // namespace eng
