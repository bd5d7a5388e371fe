// The audio interface: one music channel and an effect player. Backends derive from it; the null
// backend plays nothing and records every call, which the headless dump reports.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Audio {
public:
    virtual ~Audio() = default;

    // The one installed backend (the null backend until a platform installs another).
    static Audio& get();
    static void install(std::unique_ptr<Audio> backend);

    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Stops the music; with releaseData the decoded data is dropped too.
    virtual void stopMusic(bool releaseData = false) = 0;
    virtual bool isMusicPlaying() const = 0;

    // Returns an id of the started effect (0 when it could not start).
    virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void stopAllEffects() = 0;

    // What the records hold lives for the whole process (paths interned as asset ids), so recording
    // a sound allocates nothing in the frame that plays it.
    struct Started {
        double t;                  // engine seconds
        std::string_view channel;  // "music" or "effect"
        std::string_view path;
    };
    // The sounds actually started since launch or since the last forgetStarted(), oldest first; at
    // most kMaxStarted of them (the latest), so a run that never dumps keeps flat memory.
    const std::vector<Started>& started() const { return started_; }
    // The dump has reported what started so far: only later sounds are kept from now on.
    void forgetStarted() { started_.clear(); }
    static constexpr size_t kMaxStarted = 4096;

protected:
    // `channel` is a literal.
    void recordStart(const char* channel, const std::string& path);

private:
    std::vector<Started> started_;
};

// Plays nothing; remembers every call (and what started) for tests.
class NullAudio : public Audio {
public:
    struct Call {
        std::string_view op, path;  // like Started's, both live for the process
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
    };
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void stopAllEffects() override;
    // The calls, oldest first; at most kMaxCalls of them (the latest).
    const std::vector<Call>& calls() const { return calls_; }
    static constexpr size_t kMaxCalls = 4096;

private:
    void record(Call call);
    // The process-long copy of a path a call names.
    static std::string_view kept(const std::string& path);

    std::vector<Call> calls_;
    bool musicPlaying_ = false;
    bool musicLoaded_ = false;  // started and not stopped since
    unsigned nextId_ = 1;
};

}  // namespace eng
