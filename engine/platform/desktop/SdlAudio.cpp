#include "engine/platform/desktop/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace eng {

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("no audio: %s", SDL_GetError());
        return false;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log("no audio device: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(32);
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
    if (music_ && musicPath_ != path) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    if (!music_) music_ = Mix_LoadMUS(Files::assetPath(path).c_str());
    if (!music_) {
        log("music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    musicPath_ = path;
    if (Mix_PlayMusic(music_, loop ? -1 : 1) == 0) recordStart("music", path);
}

void SdlAudio::pauseMusic() {
    if (!open_) {
        wanted_.paused = true;
        return;
    }
    Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (!open_) {
        wanted_.paused = false;
        return;
    }
    Mix_ResumeMusic();
}

void SdlAudio::stopMusic(bool releaseData) {
    if (!open_) {
        wanted_ = {};
        return;
    }
    Mix_HaltMusic();
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

bool SdlAudio::isMusicPlaying() const {
    if (!open_) return !wanted_.path.empty() && !wanted_.paused;
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), path), pending_.end());
    Mix_Chunk* c = Mix_LoadWAV(Files::assetPath(path).c_str());
    if (!c) {
        log("effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    return chunks_[path] = c;
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    if (!open_) return 0;
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) return 0;
    Mix_Volume(ch, int(std::lround(std::fmin(std::fmax(gain, 0.0f), 1.0f) * MIX_MAX_VOLUME)));
    float p = std::fmin(std::fmax(pan, -1.0f), 1.0f);
    Mix_SetPanning(ch, Uint8(std::lround(127 * (1 - p))), Uint8(std::lround(127 * (1 + p))));
    recordStart("effect", path);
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
    Mix_HaltChannel(-1);  // chunks exist only once the device is open
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void installSdlAudio() { Audio::install(std::make_unique<SdlAudio>()); }

void openSdlAudio() {
    auto* audio = dynamic_cast<SdlAudio*>(&Audio::get());
    if (!audio || audio->isOpen() || audio->open()) return;
    auto quiet = std::make_unique<NullAudio>();
    if (audio->isMusicPlaying()) quiet->playMusic(audio->wantedMusic(), audio->wantedMusicLoops());
    Audio::install(std::move(quiet));
}

}  // namespace eng
