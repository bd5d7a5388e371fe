// A run's log in memory: the build that recorded it and the sessions that played it, each with the
// state it started from and, in order, every frame's step and logic slices, every input and every
// outside event that changed play, and a checkpoint at each save. RunLogWriter encodes it and
// RunLogReader decodes it; the game decides what a starting state holds, so it is opaque bytes here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// Outside events that change play; their value says which screen or answer where it matters.
enum class LogEvent : uint8_t {
    FocusLost = 1,
    FocusGained,
    PageHidden,
    PageShown,
    SaveFailed,
    Takeover,
    ServiceAnswer,
    ModalOpened,
    ModalClosed,
};
constexpr uint8_t kLastLogEvent = static_cast<uint8_t>(LogEvent::ModalClosed);

enum class TouchPhase : uint8_t { Down, Move, Up, Cancel };
constexpr uint8_t kLastTouchPhase = static_cast<uint8_t>(TouchPhase::Cancel);

// `frames` frames in a row, each of the same step, nothing happening between them.
struct FrameRun {
    float step = 0;
    uint32_t frames = 0;
    // Logic slices the frames advanced, all together.
    uint32_t slices = 0;
    bool operator==(const FrameRun&) const = default;
};

// Touch positions are in design units, as the dispatcher handed them on.
struct TouchInput {
    TouchPhase phase = TouchPhase::Down;
    uint32_t id = 0;
    float x = 0, y = 0;
    bool operator==(const TouchInput&) const = default;
};

struct KeyInput {
    uint32_t code = 0;
    bool down = false;
    bool operator==(const KeyInput&) const = default;
};

struct OutsideEvent {
    LogEvent kind = LogEvent::FocusLost;
    int64_t value = 0;
    bool operator==(const OutsideEvent&) const = default;
};

// Written with every save: where the session stood when the store took it.
struct Checkpoint {
    uint64_t frame = 0;   // frames since the session began
    uint64_t slices = 0;  // logic slices since the session began
    uint32_t wave = 0;
    uint64_t storeDigest = 0;  // the game's digest of the store as saved
    // The session's time, the sum of its frames' steps in double precision, as its bits.
    uint64_t clockBits = 0;
    bool operator==(const Checkpoint&) const = default;
};

using LogRecord = std::variant<FrameRun, TouchInput, KeyInput, OutsideEvent, Checkpoint>;

// What a replay must reproduce bit for bit: the code and how it was compiled, and the assets, since
// font metrics set touch areas.
struct BuildId {
    std::string commit;
    std::string compiler;
    std::string flags;
    uint64_t assetDigest = 0;
    bool operator==(const BuildId&) const = default;
};

struct LogSession {
    // A seed issued from outside the game (a scores service); 0 when there is none.
    uint64_t externalSeed = 0;
    // The game's encoding of everything the session started from.
    std::string start;
    std::vector<LogRecord> records;
    bool operator==(const LogSession&) const = default;
};

struct RunLog {
    BuildId build;
    std::vector<LogSession> sessions;
    // Set once the run is over: the wave it ended on.
    bool ended = false;
    uint32_t finalWave = 0;
    bool operator==(const RunLog&) const = default;
};

// Bounds a reader holds any log to, whatever it claims: they keep a decoded log within about
// kMaxLogBytes / 2 records and a replay within kMaxLogFrames frames.
struct RunLogLimits {
    static constexpr size_t kMaxLogBytes = 4u << 20;
    static constexpr size_t kMaxStartBytes = 1u << 20;
    static constexpr size_t kMaxBuildText = 256;
    static constexpr size_t kMaxSessions = 4096;
    // A hundred hours at 240 frames a second.
    static constexpr uint64_t kMaxLogFrames = 100ull * 3600 * 240;
};

}  // namespace eng
