/*
 * Play is encoded in two stages. Frames gather in run_ until another step, an input, an event or a
 * checkpoint makes closeRun() write them to records_; a checkpoint then wraps records_ in a chunk
 * with a CRC and adds it to pending_. The build, session and end chunks are composed in scratch_
 * and go to pending_ directly. A copy of the records stays in sealed_, so unseal() can take the
 * last checkpoint back if its save is lost. startRun() comes first, then beginSession() before the
 * frames of each session.
 */
#include "engine/runlog/RunLogWriter.h"

#include <cstring>
#include <limits>

#include "engine/runlog/ByteWriter.h"
#include "engine/runlog/Checksum.h"
#include "engine/runlog/RunLogFormat.h"
#include "engine/runlog/StepGrid.h"

namespace eng {

namespace {

// Compares bits, not values: 0.0f and -0.0f count as different steps, as a replay needs the exact
// one.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

RunLogWriter::RunLogWriter(size_t reserve) {
    pending_.reserve(reserve);
    records_.reserve(reserve);
    scratch_.reserve(RunLogLimits::kMaxBuildText * 4);
    sealed_.reserve(reserve);
}

void RunLogWriter::startRun(const BuildId& build) {
    pending_.insert(pending_.end(), std::begin(runlog::kMagic), std::end(runlog::kMagic));
    scratch_.clear();
    ByteWriter out(scratch_);
    out.bytes(build.commit);
    out.bytes(build.compiler);
    out.bytes(build.flags);
    out.fixed64(build.assetDigest);
    closeChunk(runlog::kBuildChunk, scratch_);
}

void RunLogWriter::beginSession(uint32_t index, uint64_t externalSeed, std::string_view start) {
    scratch_.clear();
    ByteWriter out(scratch_);
    out.varint(index);
    out.fixed64(externalSeed);
    out.bytes(start);
    closeChunk(runlog::kSessionChunk, scratch_);
    records_.clear();
    // The reader forgets the last step at a session chunk, so a kSameStep carried over from the
    // previous session would be refused.
    runOpen_ = stepKnown_ = false;
    sessionFrames_ = sessionSlices_ = 0;
    carriedSlices_ = 0;
    sessionClock_ = 0;
}

void RunLogWriter::frames(float step, uint32_t count, uint32_t slices) {
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    // Comparing with kMax - count avoids the overflow that adding first could cause; a run whose
    // counters would pass 32 bits is closed and another of the same step opened.
    bool fits =
        runOpen_ && sameBits(run_.step, step) && run_.frames <= kMax - count && run_.slices <= kMax - slices;
    if (!fits) {
        closeRun();
        // The new run starts with the slices that found no open run: with 2 carried over, a first
        // frame of 1 slice leaves it at 1 frame and 3 slices.
        run_ = {step, 0, carriedSlices_};
        carriedSlices_ = 0;
        runOpen_ = true;
    }
    run_.frames += count;
    // Added one frame at a time, because count * step can round differently and the checkpoint
    // stores the sum's exact bits.
    for (uint32_t i = 0; i < count; ++i) sessionClock_ += step;
    run_.slices += slices;
    sessionFrames_ += count;
    sessionSlices_ += slices;
}

void RunLogWriter::addSlices(uint32_t count) {
    sessionSlices_ += count;
    if (runOpen_ && run_.slices <= std::numeric_limits<uint32_t>::max() - count) {
        run_.slices += count;
    } else {
        carriedSlices_ += count;
    }
}

void RunLogWriter::closeRun() {
    if (!runOpen_) return;
    runOpen_ = false;
    ByteWriter out(records_);
    int64_t quanta = StepGrid::quantaOf(run_.step);
    // The forms are tried from the shortest: a repeated step costs only its tag, a grid step adds
    // its quanta, and any other step needs its four raw bytes.
    if (stepKnown_ && sameBits(lastStep_, run_.step)) {
        out.byte(runlog::kSameStep);
    } else if (quanta >= 0) {
        out.byte(runlog::kGridStep);
        out.varint(static_cast<uint64_t>(quanta));
    } else {
        out.byte(runlog::kRawStep);
        out.floatBits(run_.step);
    }
    out.varint(run_.frames);
    out.varint(run_.slices);
    lastStep_ = run_.step;
    stepKnown_ = true;
}

void RunLogWriter::touch(const TouchInput& input) {
    closeRun();
    ByteWriter out(records_);
    out.byte(runlog::kTouch);
    out.byte(static_cast<uint8_t>(input.phase));
    out.varint(input.id);
    out.floatBits(input.x);
    out.floatBits(input.y);
}

void RunLogWriter::key(const KeyInput& input) {
    closeRun();
    ByteWriter out(records_);
    out.byte(runlog::kKey);
    out.byte(input.down ? 1 : 0);
    out.varint(input.code);
}

void RunLogWriter::event(const OutsideEvent& input) {
    closeRun();
    ByteWriter out(records_);
    out.byte(runlog::kEvent);
    out.varint(static_cast<uint8_t>(input.kind));
    out.signedVarint(input.value);
}

void RunLogWriter::checkpoint(uint32_t wave, uint64_t storeDigest) {
    uint64_t clock = 0;
    std::memcpy(&clock, &sessionClock_, sizeof clock);
    writeCheck({sessionFrames_, sessionSlices_, wave, storeDigest, clock});
}

void RunLogWriter::writeCheck(const Checkpoint& check) {
    closeRun();
    // Copied before the checkpoint is added, so that unseal() gets back the records without it.
    sealed_.assign(records_.begin(), records_.end());
    sealStart_ = pending_.size();
    sealOpen_ = true;
    ByteWriter out(records_);
    out.byte(runlog::kCheck);
    out.varint(check.frame);
    out.varint(check.slices);
    out.varint(check.wave);
    out.fixed64(check.storeDigest);
    out.fixed64(check.clockBits);
    closeChunk(runlog::kFramesChunk, records_);
    records_.clear();
}

void RunLogWriter::unseal() {
    if (!sealOpen_ || sealStart_ > pending_.size()) return;
    sealOpen_ = false;
    pending_.resize(sealStart_);
    // Records made since the checkpoint go behind the sealed ones, which keeps the order of play:
    // with A and B sealed and C recorded since, the next chunk holds A, B, C. A kSameStep in C
    // still follows the run it refers to.
    sealed_.insert(sealed_.end(), records_.begin(), records_.end());
    records_.swap(sealed_);
}

void RunLogWriter::endRun(uint32_t finalWave) {
    scratch_.clear();
    ByteWriter(scratch_).varint(finalWave);
    closeChunk(runlog::kEndChunk, scratch_);
}

void RunLogWriter::closeChunk(uint8_t tag, const std::vector<uint8_t>& payload) {
    // Kept as an offset, not a pointer, because the appends below may move the buffer. The CRC
    // starts here, leaving out earlier chunks still pending.
    size_t first = pending_.size();
    ByteWriter out(pending_);
    out.byte(tag);
    out.varint(payload.size());
    pending_.insert(pending_.end(), payload.begin(), payload.end());
    out.fixed32(crc32(pending_.data() + first, pending_.size() - first));
}

void RunLogWriter::append(const LogRecord& record) {
    if (const auto* run = std::get_if<FrameRun>(&record)) {
        frames(run->step, run->frames, run->slices);
    } else if (const auto* touchInput = std::get_if<TouchInput>(&record)) {
        touch(*touchInput);
    } else if (const auto* keyInput = std::get_if<KeyInput>(&record)) {
        key(*keyInput);
    } else if (const auto* outside = std::get_if<OutsideEvent>(&record)) {
        event(*outside);
    } else if (const auto* check = std::get_if<Checkpoint>(&record)) {
        // Kept as given, even counts that disagree with the frames: tests build such logs.
        writeCheck(*check);
    }
}

std::vector<uint8_t> RunLogWriter::encode(const RunLog& log) {
    RunLogWriter writer;
    writer.startRun(log.build);
    for (size_t i = 0; i < log.sessions.size(); ++i) {
        const LogSession& session = log.sessions[i];
        writer.beginSession(static_cast<uint32_t>(i), session.externalSeed, session.start);
        for (const LogRecord& record : session.records) writer.append(record);
    }
    if (log.ended) writer.endRun(log.finalWave);
    return writer.pending_;
}

}  // namespace eng
