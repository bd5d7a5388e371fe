/*
 * Checks which sound requests reach the audio backend and how the mute flag affects them. SetUp
 * installs a fresh recording backend and keeps a plain pointer to it; the tests then call the
 * static SoundManager functions and read the backend's record of calls and of started sounds. The
 * mute flag sits in the GameData singleton, which outlives a single test, so it is cleared both
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/SoundManager.h"
#include "engine/audio/Audio.h"
#include "model/GameData.h"
#include "support/TempWritableDir.h"

namespace {

// A recording audio backend per test, and the mute flag in a known state.
class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<eng::NullAudio>();
        // Taken before the move below, which leaves backend empty. The installed backend owns the
        // object, so this pointer is good only while that backend stays installed.
        audio = backend.get();
        eng::Audio::install(std::move(backend));
        GameData::getInstance()->isMute = false;
    }
    void TearDown() override { GameData::getInstance()->isMute = false; }

    static void setMute(bool on) { GameData::getInstance()->isMute = on; }
    // One "operation path" text per recorded call, used only to make failure messages readable.
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& c : audio->calls()) out.push_back(std::string(c.op) + " " + std::string(c.path));
        return out;
    }

    // As a member it is built before SetUp first touches GameData and removed after TearDown has
    // finished with it.
    TempWritableDir dir;
    eng::NullAudio* audio = nullptr;
};

TEST_F(SoundManagerTest, NothingStartsWhileMuted) {
    setMute(true);
    SoundManager::playBgm(SoundManager::kWaveStartSound, false);
    SoundManager::effectSound(SoundManager::kBtnSound, false);
    SoundManager::effectSound(SoundManager::attackSoundPath(2), true);
    EXPECT_TRUE(audio->started().empty());
    // Stricter than the check on started(): the mute test comes before the backend, so not even a
    // refused request is recorded.
    EXPECT_TRUE(audio->calls().empty()) << testing::PrintToString(ops());
    EXPECT_FALSE(SoundManager::isPlayBgm());
}

TEST_F(SoundManagerTest, UnmutedSoundsStartOnTheirChannels) {
    SoundManager::playBgm(SoundManager::kWaveStartSound, false);
    SoundManager::effectSound(SoundManager::kMixSound, false);
    // Fatal on a mismatch, because the lines below index both entries.
    ASSERT_EQ(audio->started().size(), 2u);
    EXPECT_EQ(audio->started()[0].channel, "music");
    EXPECT_EQ(audio->started()[0].path, "sound/wavestart.mp3");
    EXPECT_EQ(audio->started()[1].channel, "effect");
    EXPECT_EQ(audio->started()[1].path, "sound/mix.mp3");
    EXPECT_TRUE(SoundManager::isPlayBgm());

    // The effect was the last request, so the newest record is its own. A plain effect plays once,
    // with unchanged pitch and gain and centred.
    const eng::NullAudio::Call& effect = audio->calls().back();
    EXPECT_FALSE(effect.loop);
    EXPECT_FLOAT_EQ(effect.pitch, 1.0f);
    EXPECT_FLOAT_EQ(effect.pan, 0.0f);
    EXPECT_FLOAT_EQ(effect.gain, 1.0f);
}

TEST_F(SoundManagerTest, MuteIsAGateAtStartTimeOnly) {
    SoundManager::playBgm(SoundManager::kWaveStartSound, false);
    setMute(true);
    // The jingle that already plays goes on ...
    EXPECT_TRUE(SoundManager::isPlayBgm());
    // ... but the next wave start and every effect are silent.
    SoundManager::playBgm(SoundManager::kWaveStartSound, false);
    SoundManager::effectSound(SoundManager::kBtnSound, false);
    // Still the one jingle from before muting.
    EXPECT_EQ(audio->started().size(), 1u);

    // Unmuting restarts nothing; the next sound obeys the new value.
    setMute(false);
    EXPECT_EQ(audio->started().size(), 1u);
    SoundManager::effectSound(SoundManager::kBtnSound, false);
    ASSERT_EQ(audio->started().size(), 2u);
    EXPECT_EQ(audio->started()[1].path, "sound/btn.mp3");
}

TEST_F(SoundManagerTest, LoadingPausingAndStoppingIgnoreMute) {
    SoundManager::playBgm(SoundManager::kWaveStartSound, false);
    setMute(true);
    // This call and the five after it each reach the backend although mute is on. Together with
    // the play before muting they make the 7 calls counted at the end.
    SoundManager::effectLoad(SoundManager::kResultSound);
    SoundManager::pauseBgm();
    SoundManager::resume();
    SoundManager::stopBgm();
    SoundManager::effectUnLoad(SoundManager::kResultSound);
    SoundManager::stopAllEffectSound();
    EXPECT_FALSE(SoundManager::isPlayBgm());
    // Five pass-through calls after the one that started the music.
    EXPECT_EQ(audio->calls().size(), 7u) << testing::PrintToString(ops());
}

TEST_F(SoundManagerTest, TheCatalogueIsPreloadedInOrderEvenWhenMuted) {
    const std::vector<std::string> expected = {
        "sound/attack1.mp3",  "sound/attack2.mp3",  "sound/attack3.mp3", "sound/btn.mp3",
        "sound/enemydie.mp3", "sound/gameover.mp3", "sound/mix.mp3",     "sound/result.mp3",
        "sound/swipe.mp3",    "sound/wavestart.mp3"};
    EXPECT_EQ(SoundManager::soundCatalogue(), expected);

    setMute(true);
    SoundManager::preloadCatalogue();
    // One backend call per catalogue entry, in catalogue order. The size is checked first because
    // the loop indexes calls() by the expected list.
    ASSERT_EQ(audio->calls().size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(audio->calls()[k].path, expected[k]);
    EXPECT_TRUE(audio->started().empty());
}

// A run of hours starts sounds without end: the recorder keeps the latest ones only, and the music's
// state does not depend on what it forgot.
TEST_F(SoundManagerTest, TheRecorderStaysBoundedInALongRun) {
    SoundManager::playBgm(SoundManager::kWaveStartSound, false);
    // Three times the limit pushes the music's own start out of the record, so the resume check
    // further down cannot lean on it.
    for (size_t i = 0; i < 3 * eng::NullAudio::kMaxCalls; ++i) {
        SoundManager::effectSound(SoundManager::kBtnSound, false);
    }
    EXPECT_LE(audio->calls().size(), eng::NullAudio::kMaxCalls);
    // The list of started sounds has its own limit, apart from the one on calls.
    EXPECT_LE(audio->started().size(), eng::Audio::kMaxStarted);
    EXPECT_EQ(audio->started().back().path, SoundManager::kBtnSound) << "the latest are kept";
    // Pause and resume go straight to the backend. Playing again afterwards requires that the
    // music's state is held apart from the bounded lists.
    audio->pauseMusic();
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying()) << "the music started long ago resumes";
    audio->forgetStarted();
    EXPECT_TRUE(audio->started().empty());
}

}  // namespace
