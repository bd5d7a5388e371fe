/*
 * Turns the bytes of a log into a RunLog in one pass, chunk by chunk. read() checks the size and
 * the magic, then readChunk() frames a chunk, checks its CRC and hands the payload to the reader
 * for its tag, with a frames payload going record by record through readRecord(). One Parse
 * carries the half-built log, the first failure and the counts that later chunks are checked
 * against. The caller's log is filled only after the whole input has passed.
 */
#include "engine/runlog/RunLogReader.h"

#include <cstring>
#include <limits>

#include "engine/runlog/ByteReader.h"
#include "engine/runlog/Checksum.h"
#include "engine/runlog/RunLogFormat.h"
#include "engine/runlog/StepGrid.h"

namespace eng {

namespace {

constexpr uint32_t kMaxCount = std::numeric_limits<uint32_t>::max();

// The state of one read: where the chunks stand, and the session being filled.
struct Parse {
    RunLog log;
    std::string why;
    bool haveBuild = false;
    // True once a run of the session in hand has set lastStep; until then kSameStep has nothing to
    // repeat.
    bool stepKnown = false;
    float lastStep = 0;
    // frames and slices count the session in hand and start again with each session, to be
    // compared with its checkpoints; runFrames covers the whole log and is not reset.
    uint64_t frames = 0;
    uint64_t slices = 0;
    uint64_t runFrames = 0;
    // The last record of the session in hand was a checkpoint.
    bool closed = true;

    // Returns false so a caller can return the call itself. An inner reader's precise reason
    // survives the general one its caller adds afterwards.
    bool fail(std::string reason) {
        if (why.empty()) why = std::move(reason);
        return false;
    }
};

bool readRun(ByteReader& in, uint8_t tag, Parse& p) {
    FrameRun run;
    if (tag == runlog::kSameStep) {
        if (!p.stepKnown) return p.fail("damaged: a repeated step with no step before it");
        run.step = p.lastStep;
    } else if (tag == runlog::kGridStep) {
        run.step = StepGrid::step(static_cast<uint32_t>(in.varintAtMost(StepGrid::kMaxQuanta)));
    } else {
        run.step = in.floatBits();
        // Written as a negation so that a NaN, which fails every ordered comparison, is refused
        // too.
        if (!(run.step >= 0) || run.step > 1) return p.fail("damaged: a frame step out of range");
    }
    run.frames = static_cast<uint32_t>(in.varintAtMost(kMaxCount));
    run.slices = static_cast<uint32_t>(in.varintAtMost(kMaxCount));
    // No reason is set here: readFrames() supplies "a record cut short" when a record fails
    // without one.
    if (!in.ok()) return false;
    if (run.frames == 0) return p.fail("damaged: a run of no frames");
    p.runFrames += run.frames;
    // Tested after each run, so the 64-bit sum cannot wrap: it stands at 86,400,000 at most before
    // a run adds less than 2^32.
    if (p.runFrames > RunLogLimits::kMaxLogFrames)
        return p.fail("too long: more frames than a replay is allowed");
    p.stepKnown = true;
    p.lastStep = run.step;
    p.frames += run.frames;
    p.slices += run.slices;
    p.log.sessions.back().records.emplace_back(run);
    return true;
}

bool readTouch(ByteReader& in, Parse& p) {
    TouchInput touch;
    uint8_t phase = in.byte();
    touch.id = static_cast<uint32_t>(in.varintAtMost(kMaxCount));
    touch.x = in.floatBits();
    touch.y = in.floatBits();
    if (!in.ok()) return false;
    if (phase > kLastTouchPhase) return p.fail("damaged: an unknown touch phase");
    touch.phase = static_cast<TouchPhase>(phase);
    p.log.sessions.back().records.emplace_back(touch);
    return true;
}

bool readKey(ByteReader& in, Parse& p) {
    KeyInput key;
    uint8_t down = in.byte();
    key.code = static_cast<uint32_t>(in.varintAtMost(kMaxCount));
    if (!in.ok()) return false;
    if (down > 1) return p.fail("damaged: a key neither down nor up");
    key.down = down == 1;
    p.log.sessions.back().records.emplace_back(key);
    return true;
}

bool readEvent(ByteReader& in, Parse& p) {
    uint64_t kind = in.varint();
    int64_t value = in.signedVarint();
    if (!in.ok()) return false;
    // Tested at full width before the cast to a one-byte enum, where 257 would turn into 1 and
    // pass as FocusLost.
    if (kind == 0 || kind > kLastLogEvent) return p.fail("damaged: an unknown outside event");
    p.log.sessions.back().records.emplace_back(OutsideEvent{static_cast<LogEvent>(kind), value});
    return true;
}

bool readCheck(ByteReader& in, Parse& p) {
    Checkpoint check;
    check.frame = in.varint();
    check.slices = in.varint();
    check.wave = static_cast<uint32_t>(in.varintAtMost(kMaxCount));
    check.storeDigest = in.fixed64();
    check.clockBits = in.fixed64();
    if (!in.ok()) return false;
    // Counts run from the session's start, not from the previous checkpoint: with 100 frames
    // before one save and 50 more before the next, the second checkpoint must say 150.
    if (check.frame != p.frames || check.slices != p.slices)
        return p.fail("damaged: a checkpoint that does not count the frames before it");
    p.log.sessions.back().records.emplace_back(check);
    return true;
}

bool readRecord(ByteReader& in, Parse& p) {
    uint8_t tag = in.byte();
    p.closed = tag == runlog::kCheck;
    switch (tag) {
        case runlog::kSameStep:
        case runlog::kGridStep:
        case runlog::kRawStep:
            return readRun(in, tag, p);
        case runlog::kTouch:
            return readTouch(in, p);
        case runlog::kKey:
            return readKey(in, p);
        case runlog::kEvent:
            return readEvent(in, p);
        case runlog::kCheck:
            return readCheck(in, p);
        default:
            return p.fail("damaged: an unknown record");
    }
}

bool readFrames(ByteReader& in, Parse& p) {
    if (p.log.sessions.empty()) return p.fail("damaged: frames before any session");
    while (!in.atEnd()) {
        if (!readRecord(in, p)) return p.fail("damaged: a record cut short");
    }
    if (!p.closed) return p.fail("incomplete: frames after the last save");
    return true;
}

bool readBuild(ByteReader& in, Parse& p) {
    if (p.haveBuild) return p.fail("damaged: a second build");
    BuildId& build = p.log.build;
    build.commit = in.bytes(RunLogLimits::kMaxBuildText);
    build.compiler = in.bytes(RunLogLimits::kMaxBuildText);
    build.flags = in.bytes(RunLogLimits::kMaxBuildText);
    build.assetDigest = in.fixed64();
    // Leftover bytes are refused like missing ones: the payload has to end exactly with the
    // digest.
    if (!in.ok() || !in.atEnd()) return p.fail("damaged: the build");
    p.haveBuild = true;
    return true;
}

bool readSession(ByteReader& in, Parse& p) {
    // closed starts out true, so the first session passes; a later one needs the session before it
    // to have ended on a checkpoint.
    if (!p.closed) return p.fail("incomplete: a session with no save");
    uint64_t index = in.varint();
    LogSession session;
    session.externalSeed = in.fixed64();
    session.start = in.bytes(RunLogLimits::kMaxStartBytes);
    if (!in.ok() || !in.atEnd()) return p.fail("damaged: a session's start");
    // The index must equal the number of sessions read so far, so a session that is dropped,
    // repeated or swapped shows up here even when its chunk's CRC is right.
    if (index != p.log.sessions.size())
        return p.fail("out of order: session " + std::to_string(index) + " where session " +
                      std::to_string(p.log.sessions.size()) + " belongs");
    if (p.log.sessions.size() >= RunLogLimits::kMaxSessions) return p.fail("too long: too many sessions");
    p.log.sessions.push_back(std::move(session));
    // The writer forgets its step at the same point, so the first run of a session has to name its
    // step in full.
    p.stepKnown = false;
    p.frames = p.slices = 0;
    // A session counts once a save has closed it with a checkpoint.
    p.closed = false;
    return true;
}

bool readEnd(ByteReader& in, Parse& p) {
    p.log.finalWave = static_cast<uint32_t>(in.varintAtMost(kMaxCount));
    if (!in.ok() || !in.atEnd()) return p.fail("damaged: the run's end");
    p.log.ended = true;
    return true;
}

// `data` is what `in` reads, from its first byte.
bool readChunk(ByteReader& in, const uint8_t* data, Parse& p) {
    size_t first = in.position();
    uint8_t tag = in.byte();
    uint64_t length = in.varint();
    // The length is compared with what remains before the subtraction, which therefore cannot
    // wrap. The 4 is the CRC behind the payload: with 20 bytes remaining, a length of 16 passes
    // and 17 does not.
    if (!in.ok() || length > in.remaining() || in.remaining() - length < 4)
        return p.fail("damaged: cut short at byte " + std::to_string(first));
    size_t body = in.position();
    // The CRC covers the tag and the length as well, and the length varint has no fixed size: a
    // payload of 300 bytes has a 2-byte length, so 303 bytes are summed.
    const size_t framed = body - first + static_cast<size_t>(length);
    ByteReader payload(data + body, static_cast<size_t>(length));
    // The payload has a reader of its own, bounded by the chunk's length; the outer one moves past
    // it to the CRC and then stands at the next chunk, however the payload is decoded.
    in.skip(static_cast<size_t>(length));
    if (in.fixed32() != crc32(data + first, framed))
        return p.fail("damaged: a chunk's checksum at byte " + std::to_string(first));
    if (p.log.ended) return p.fail("damaged: chunks after the run's end");
    // Together with the check in readBuild(), this makes the build the first chunk and the only
    // one of its kind.
    if (!p.haveBuild && tag != runlog::kBuildChunk) return p.fail("damaged: no build at the start");
    switch (tag) {
        case runlog::kBuildChunk:
            return readBuild(payload, p);
        case runlog::kSessionChunk:
            return readSession(payload, p);
        case runlog::kFramesChunk:
            return readFrames(payload, p);
        case runlog::kEndChunk:
            return readEnd(payload, p);
        default:
            return p.fail("damaged: an unknown chunk at byte " + std::to_string(first));
    }
}

}  // namespace

bool RunLogReader::read(const uint8_t* data, size_t size, RunLog& out, std::string& why) {
    out = RunLog{};
    why.clear();
    if (size > RunLogLimits::kMaxLogBytes) {
        why = "too long: " + std::to_string(size) + " bytes";
        return false;
    }
    // The size is tested first, so memcmp does not read past the end of an input shorter than the
    // magic.
    if (size < sizeof runlog::kMagic || std::memcmp(data, runlog::kMagic, sizeof runlog::kMagic) != 0) {
        why = "not a run log of this format";
        return false;
    }
    Parse p;
    // Byte positions in the failure messages count from here, so the first chunk is at byte 0
    // although it lies 8 bytes into the log.
    const uint8_t* chunks = data + sizeof runlog::kMagic;
    ByteReader in(chunks, size - sizeof runlog::kMagic);
    while (!in.atEnd()) {
        if (!readChunk(in, chunks, p)) break;
    }
    // The first reason stands: fail() keeps it.
    if (!p.haveBuild) p.fail("incomplete: no build");
    if (!p.closed) p.fail("incomplete: a session with no save");
    if (p.log.sessions.empty()) p.fail("incomplete: no session");
    if (!p.why.empty()) {
        why = std::move(p.why);
        return false;
    }
    out = std::move(p.log);
    return true;
}

}  // namespace eng
