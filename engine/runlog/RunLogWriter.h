// Encodes a run log as it is played (RunLogFormat.h has the bytes). Frames extend the open run of
// one step, so a steady frame only counts; inputs, events and checkpoints close it. A checkpoint
// also closes the chunk: pending() then holds whole chunks for the store to append with its save,
// and saved() empties it once the save has committed. Both buffers are reserved up front, so a
// recorder appends without allocating until a save drains them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/runlog/RunLog.h"

namespace eng {

class RunLogWriter {
public:
    static constexpr size_t kDefaultReserve = 64u << 10;
    explicit RunLogWriter(size_t reserve = kDefaultReserve);

    // The log's first bytes: the magic and the build.
    void startRun(const BuildId& build);
    void beginSession(uint32_t index, uint64_t externalSeed, std::string_view start);
    void frame(float step, uint32_t slices) { frames(step, 1, slices); }
    void frames(float step, uint32_t count, uint32_t slices);
    // Slices a frame ran after its step was written: they join its run, or the next one when a
    // checkpoint in the middle of the frame closed it.
    void addSlices(uint32_t count);
    void touch(const TouchInput& input);
    void key(const KeyInput& input);
    void event(const OutsideEvent& input);
    void checkpoint(uint32_t wave, uint64_t storeDigest);
    void endRun(uint32_t finalWave);

    // Whole chunks not yet taken by a save.
    const std::vector<uint8_t>& pending() const { return pending_; }
    // The store has committed pending(): it starts again empty, keeping its room.
    void saved() {
        pending_.clear();
        sealOpen_ = false;
    }
    // The save committed, but pending() waits for a later one to carry it: the checkpoint stays.
    void kept() { sealOpen_ = false; }
    // The save the last checkpoint was written for was lost: the checkpoint goes, and the records
    // before it wait for the next one.
    void unseal();
    uint64_t sessionFrames() const { return sessionFrames_; }
    // Frames, input or events since the last checkpoint.
    bool hasNews() const { return runOpen_ || !records_.empty(); }
    uint64_t sessionSlices() const { return sessionSlices_; }
    // The sum of the session's steps, added frame by frame as the director adds its clock.
    double sessionClock() const { return sessionClock_; }

    // A whole log at once (tools and tests); each session should end with a checkpoint.
    static std::vector<uint8_t> encode(const RunLog& log);

private:
    void closeRun();
    void writeCheck(const Checkpoint& check);
    void closeChunk(uint8_t tag, const std::vector<uint8_t>& payload);
    void append(const LogRecord& record);

    std::vector<uint8_t> pending_;
    std::vector<uint8_t> records_;
    std::vector<uint8_t> scratch_;
    // The last checkpoint's chunk starts here in pending_; sealed_ holds the records before it.
    size_t sealStart_ = 0;
    bool sealOpen_ = false;
    std::vector<uint8_t> sealed_;
    FrameRun run_;
    bool runOpen_ = false;
    uint32_t carriedSlices_ = 0;
    bool stepKnown_ = false;
    float lastStep_ = 0;
    uint64_t sessionFrames_ = 0;
    uint64_t sessionSlices_ = 0;
    double sessionClock_ = 0;
};

}  // namespace eng
