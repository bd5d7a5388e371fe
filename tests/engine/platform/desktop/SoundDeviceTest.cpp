// The SDL2_mixer backend against SDL's disk audio driver, which writes the mixed samples to a file in
// real time: effects and music decoded from the game's MP3s make sound, a quiet backend writes
// silence, preloads wait for the frame loop unless played, stopping effects silences the rest, and a
// machine without a device keeps the game silent.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/desktop/SdlAudio.h"

namespace {

namespace fs = std::filesystem;

class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Files::setAssetDir(TALVEX_ASSET_DIR);
        file_ = (fs::temp_directory_path() / ("talvex-disk-audio-" + std::to_string(::getpid()) + ".raw"))
                    .string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove(file_, ignored);
    }

    // Opens the backend, lets `play` start sounds, lets the driver write for `seconds`, closes.
    std::vector<int16_t> record(const std::function<void(eng::SdlAudio&)>& play, double seconds) {
        {
            eng::SdlAudio audio;
            if (!audio.open()) return {};
            play(audio);
            SDL_Delay(static_cast<Uint32>(seconds * 1000));
        }
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    static int loudSamples(const std::vector<int16_t>& s, size_t from = 0) {
        int n = 0;
        for (size_t i = from; i < s.size(); ++i) n += std::abs(s[i]) > 64;
        return n;
    }

    std::string file_;
};

TEST_F(SoundDeviceTest, WhatPlaysIsHeardAndNothingElse) {
    struct Case {
        const char* name;
        std::function<void(eng::SdlAudio&)> play;
        bool loud;
    };
    const std::vector<Case> cases = {
        {"a button effect",
         [](eng::SdlAudio& a) { EXPECT_NE(a.playEffect("sound/btn.mp3", false, 1, 0, 1), 0u); }, true},
        {"a preloaded hit effect",
         [](eng::SdlAudio& a) {
             a.preloadEffect("sound/attack2.mp3");
             a.playEffect("sound/attack2.mp3", false, 1, 0, 1);
         },
         true},
        {"the wave jingle as music",
         [](eng::SdlAudio& a) {
             a.playMusic("sound/wavestart.mp3", false);
             EXPECT_TRUE(a.isMusicPlaying());
         },
         true},
        {"nothing", [](eng::SdlAudio&) {}, false},
        {"only preloading",
         [](eng::SdlAudio& a) {
             a.preloadEffect("sound/btn.mp3");
             a.preloadEffect("sound/result.mp3");
         },
         false},
        {"a missing file",
         [](eng::SdlAudio& a) { EXPECT_EQ(a.playEffect("sound/none.mp3", false, 1, 0, 1), 0u); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> s = record(c.play, 0.4);
        if (s.empty()) GTEST_SKIP() << "SDL's disk audio driver did not open";
        if (c.loud)
            EXPECT_GT(loudSamples(s), 1000);
        else
            EXPECT_EQ(loudSamples(s), 0);
    }
}

TEST_F(SoundDeviceTest, StoppingEffectsSilencesTheRest) {
    size_t stoppedAt = 0;
    std::vector<int16_t> s = record(
        [&](eng::SdlAudio& a) {
            a.playEffect("sound/gameover.mp3", true, 1, 0, 1);  // looped, so only the stop can end it
            SDL_Delay(200);
            a.stopAllEffects();
            stoppedAt = static_cast<size_t>(fs::file_size(file_)) / 2;
        },
        0.4);
    if (s.empty()) GTEST_SKIP() << "SDL's disk audio driver did not open";
    EXPECT_GT(loudSamples(s), 1000);
    // Two device buffers of slack: what was already mixed when the stop came still drains.
    const size_t slack = 2 * 1024 * 2;
    ASSERT_LT(stoppedAt + slack, s.size());
    EXPECT_EQ(loudSamples(s, stoppedAt + slack), 0);
}

TEST_F(SoundDeviceTest, PreloadsWaitForTheFrameLoopButAPlayDoesNot) {
    std::vector<int16_t> s = record(
        [](eng::SdlAudio& a) {
            a.preloadEffect("sound/btn.mp3");
            a.preloadEffect("sound/result.mp3");
            a.preloadEffect("sound/btn.mp3");  // already queued
            a.preloadEffect("sound/none.mp3");
            a.preloadEffect("sound/attack2.mp3");
            EXPECT_EQ(a.pendingCount(), 4u);
            a.unloadEffect("sound/attack2.mp3");
            EXPECT_EQ(a.pendingCount(), 3u);
            EXPECT_TRUE(a.decodePending());  // btn
            EXPECT_EQ(a.pendingCount(), 2u);
            a.preloadEffect("sound/btn.mp3");  // decoded already
            EXPECT_EQ(a.pendingCount(), 2u);
            // Played before its turn: decoded on the spot, and heard.
            EXPECT_NE(a.playEffect("sound/result.mp3", false, 1, 0, 1), 0u);
            EXPECT_EQ(a.pendingCount(), 1u);
            EXPECT_FALSE(a.decodePending());  // the missing file leaves the queue too
            EXPECT_EQ(a.pendingCount(), 0u);
            EXPECT_FALSE(a.decodePending());
        },
        0.4);
    if (s.empty()) GTEST_SKIP() << "SDL's disk audio driver did not open";
    EXPECT_GT(loudSamples(s), 1000);
}

TEST_F(SoundDeviceTest, MusicAskedForBeforeTheDeviceOpensStartsWhenItOpens) {
    // The window opens the device after its first frame; the menu's music is asked for before that.
    std::vector<int16_t> s;
    {
        eng::SdlAudio audio;
        audio.playMusic("sound/wavestart.mp3", false);
        EXPECT_TRUE(audio.isMusicPlaying());
        EXPECT_EQ(audio.playEffect("sound/btn.mp3", false, 1, 0, 1), 0u) << "no device to play it on yet";
        if (!audio.open()) GTEST_SKIP() << "SDL's disk audio driver did not open";
        EXPECT_TRUE(audio.isMusicPlaying());
        SDL_Delay(400);
    }
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    s.resize(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    EXPECT_GT(loudSamples(s), 1000);
}

TEST_F(SoundDeviceTest, WithoutADeviceTheGameKeepsTheSilentBackend) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    eng::installSdlAudio();
    eng::Audio::get().playMusic("sound/mix.mp3", true);
    eng::openSdlAudio();
    EXPECT_EQ(dynamic_cast<eng::SdlAudio*>(&eng::Audio::get()), nullptr);
    // The silent backend took over what the game had asked for, and still takes the game's calls.
    EXPECT_TRUE(eng::Audio::get().isMusicPlaying());
    EXPECT_NE(eng::Audio::get().playEffect("sound/btn.mp3", false, 1, 0, 1), 0u);
}

}  // namespace
