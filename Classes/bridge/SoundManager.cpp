/*
 * Plays music and effects through the engine's audio object, with the game's mute setting applied
 * in front. Starting a track or an effect asks isMuted() first; loading, pausing, resuming and
 * stopping go straight to the engine. The catalogue lists the files that preloadCatalogue loads
 * ahead of play.
 */
#include "bridge/SoundManager.h"

#include <algorithm>
#include <cassert>

#include "bridge/ReplayWatch.h"
#include "engine/audio/Audio.h"
#include "model/GameData.h"

namespace {

constexpr float kEffectPitch = 1.0f;
constexpr float kEffectPan = 0.0f;
constexpr float kEffectGain = 1.0f;

}  // namespace

const std::string& SoundManager::attackSoundPath(int number) {
    // Made once: enemy hits ask for them many times a second.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> made;
        for (int n = 1; n <= kAttackSoundCount; ++n)
            made.push_back("sound/attack" + std::to_string(n) + ".mp3");
        return made;
    }();
    assert(number >= 1 && number <= kAttackSoundCount);
    // Number 1 is at index 0. Where asserts are compiled out, the clamp keeps the index in range:
    // 0 gives the first path and anything above kAttackSoundCount the last.
    return paths[static_cast<size_t>(std::clamp(number, 1, kAttackSoundCount) - 1)];
}

const std::vector<std::string>& SoundManager::soundCatalogue() {
    // Built on the first call and then shared, so the returned reference stays valid. A new sound
    // has to be added here to be preloaded.
    static const std::vector<std::string> files = {
        attackSoundPath(1), attackSoundPath(2), attackSoundPath(3), kBtnSound,   kEnemyDieSound,
        kGameOverSound,     kMixSound,          kResultSound,       kSwipeSound, kWaveStartSound};
    return files;
}

void SoundManager::preloadCatalogue() {
    for (const std::string& file : soundCatalogue()) effectLoad(file);
}

// Either source is enough: the player's own setting, or a watched replay running while the
// player's game is muted.
bool SoundManager::isMuted() { return GameData::getInstance()->isMute || ReplayWatch::isSilent(); }

void SoundManager::playBgm(const std::string& path, bool loop) {
    // Muting is checked only as a track starts: a muted call returns without touching music that
    // is already playing.
    if (isMuted()) return;
    eng::Audio::get().playMusic(path, loop);
}

void SoundManager::pauseBgm() { eng::Audio::get().pauseMusic(); }

void SoundManager::resume() { eng::Audio::get().resumeMusic(); }

void SoundManager::stopBgm() { eng::Audio::get().stopMusic(false); }

bool SoundManager::isPlayBgm() { return eng::Audio::get().isMusicPlaying(); }

void SoundManager::effectSound(const std::string& path, bool loop) {
    if (isMuted()) return;
    eng::Audio::get().playEffect(path, loop, kEffectPitch, kEffectPan, kEffectGain);
}

void SoundManager::effectLoad(const std::string& path) { eng::Audio::get().preloadEffect(path); }

void SoundManager::effectUnLoad(const std::string& path) { eng::Audio::get().unloadEffect(path); }

void SoundManager::stopAllEffectSound() { eng::Audio::get().stopAllEffects(); }
