// The run log's writer and reader together: a log reads back exactly as written, steady frames
// cost no records, and whatever happens to the bytes (cut, flipped, reordered, swollen, random)
// the reader either returns the log of an earlier save or no log with a reason, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/runlog/ByteReader.h"
#include "engine/runlog/ByteWriter.h"
#include "engine/runlog/Checksum.h"
#include "engine/runlog/RunLogFormat.h"
#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "engine/runlog/StepGrid.h"

namespace {

using namespace eng;

const BuildId kBuild{"abc123", "gcc 12.2", "-O2 -g", 0x1122334455667788ull};

// Two sessions with every kind of record, grid and raw steps, and a save in the middle of each.
RunLog sampleLog() {
    RunLog log;
    log.build = kBuild;
    LogSession first;
    first.externalSeed = 99;
    // The explicit length of 11 keeps the zero byte and the five letters after it; the starting
    // state is bytes, not a C string.
    first.start = std::string("start\0state", 11);
    // A checkpoint's first two numbers count the session's frames and slices so far, and the
    // reader refuses a log where they do not add up. Here 30 + 3 gives 33 and 33, and the later
    // runs bring that to 33 + 100 + 7 = 140 frames and 33 + 99 + 7 = 139 slices. Change a run and
    // the checkpoints after it must change too.
    first.records = {FrameRun{StepGrid::step(12), 30, 30},
                     TouchInput{TouchPhase::Down, 0, 120.5f, 300.25f},
                     FrameRun{StepGrid::step(12), 3, 3},
                     TouchInput{TouchPhase::Up, 0, 120.5f, 300.25f},
                     Checkpoint{33, 33, 1, 0xabcdefull, 0x3fe1111111111111ull},
                     FrameRun{StepGrid::step(12), 100, 99},
                     FrameRun{1.0f / 61, 7, 7},
                     KeyInput{6, true},
                     KeyInput{6, false},
                     OutsideEvent{LogEvent::FocusLost, 0},
                     OutsideEvent{LogEvent::ServiceAnswer, -2},
                     Checkpoint{140, 139, 2, 0x1234ull}};
    LogSession second;
    second.start = "resumed";
    // The counts begin again with each session, so this checkpoint says 5 and 6 and does not go on
    // from 140 and 139.
    second.records = {FrameRun{StepGrid::step(13), 5, 6}, OutsideEvent{LogEvent::ModalOpened, 3},
                      TouchInput{TouchPhase::Cancel, 4, 0.0f, -1.0f}, Checkpoint{5, 6, 2, 7}};
    log.sessions = {first, second};
    log.ended = true;
    log.finalWave = 2;
    return log;
}

bool readBytes(const std::vector<uint8_t>& bytes, RunLog& log, std::string& why) {
    return RunLogReader::read(bytes.data(), bytes.size(), log, why);
}

TEST(RunLog, ReadsBackExactlyAsWritten) {
    const RunLog written = sampleLog();
    RunLog read;
    std::string why;
    ASSERT_TRUE(readBytes(RunLogWriter::encode(written), read, why)) << why;
    EXPECT_EQ(read.build, written.build);
    // Stops the test on a wrong count, because the loop below indexes both lists.
    ASSERT_EQ(read.sessions.size(), written.sessions.size());
    for (size_t i = 0; i < read.sessions.size(); ++i) {
        EXPECT_EQ(read.sessions[i].externalSeed, written.sessions[i].externalSeed) << i;
        EXPECT_EQ(read.sessions[i].start, written.sessions[i].start) << i;
        EXPECT_TRUE(read.sessions[i].records == written.sessions[i].records) << i;
    }
    EXPECT_EQ(read.finalWave, written.finalWave);
    // The whole is compared last: the checks above name the part that differs, and this one covers
    // the fields they leave out.
    EXPECT_TRUE(read == written);
}

TEST(RunLog, SteadyFramesExtendOneRunAndAChangedStepStartsAnother) {
    RunLogWriter writer;
    writer.startRun(kBuild);
    writer.beginSession(0, 0, "s");
    for (int i = 0; i < 5000; ++i) writer.frame(StepGrid::step(12), 1);
    // The nearest float above the grid step. If the writer matched steps to the grid with any
    // tolerance, this frame would be taken for a grid step and replayed with the wrong length.
    const float offGrid = std::nextafter(StepGrid::step(12), 1.0f);
    writer.frame(offGrid, 0);
    writer.frame(StepGrid::step(12), 2);
    writer.checkpoint(1, 5);
    // Both totals are 5002 by different sums: 5000 + 1 + 1 frames, and 5000 + 0 + 2 slices.
    EXPECT_EQ(writer.sessionFrames(), 5002u);
    EXPECT_EQ(writer.sessionSlices(), 5002u);

    RunLog log;
    std::string why;
    ASSERT_TRUE(readBytes(writer.pending(), log, why)) << why;
    // The clock adds the steps one frame at a time, as the director does.
    double clock = 0;
    // Adding 5000 times is not the same as multiplying by 5000, because each addition rounds. The
    // checkpoint's clock is compared bit for bit, so the sum has to be made in the same way.
    for (int i = 0; i < 5000; ++i) clock += StepGrid::step(12);
    clock += offGrid;
    clock += StepGrid::step(12);
    uint64_t clockBits = 0;
    // Copying the bytes is the defined way to see a double as an integer.
    std::memcpy(&clockBits, &clock, sizeof clockBits);
    // The last frame has the step of the first 5000 but gets a run of its own, because the odd
    // frame lies between them and the order of frames must be kept.
    const std::vector<LogRecord> expected = {FrameRun{StepGrid::step(12), 5000, 5000},
                                             FrameRun{offGrid, 1, 0}, FrameRun{StepGrid::step(12), 1, 2},
                                             Checkpoint{5002, 5002, 1, 5, clockBits}};
    EXPECT_EQ(log.sessions.at(0).records, expected);
}

// A frame's step is written as it begins and its slices as they run, so a save in the middle of a
// frame has the frame in its chunk; slices run after that save join the next run.
TEST(RunLog, SlicesAfterASaveInTheMiddleOfAFrameJoinTheNextRun) {
    RunLogWriter writer;
    writer.startRun(kBuild);
    writer.beginSession(0, 0, "s");
    // The frame is begun with no slices; they are added one call at a time, as they would be while
    // the frame runs.
    writer.frame(StepGrid::step(12), 0);
    writer.addSlices(1);
    writer.checkpoint(1, 1);
    // These two belong to a frame that is already saved. They are held back until the next frame
    // opens a run, which then counts 2 + 1 = 3 slices for one frame.
    writer.addSlices(2);
    EXPECT_FALSE(writer.hasNews()) << "slices alone are no frame";
    writer.frame(StepGrid::step(12), 0);
    writer.addSlices(1);
    EXPECT_TRUE(writer.hasNews());
    writer.checkpoint(1, 2);
    RunLog log;
    std::string why;
    ASSERT_TRUE(readBytes(writer.pending(), log, why)) << why;
    const auto& records = log.sessions.at(0).records;
    // Stops on a wrong count before the records are indexed. std::get would throw if a record were
    // of another kind.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(std::get<FrameRun>(records[0]), (FrameRun{StepGrid::step(12), 1, 1}));
    EXPECT_EQ(std::get<Checkpoint>(records[1]).slices, 1u);
    EXPECT_EQ(std::get<FrameRun>(records[2]), (FrameRun{StepGrid::step(12), 1, 3}));
    // The checkpoint counts from the start of the session, 1 + 3, so no slice is lost or counted
    // twice across the save.
    EXPECT_EQ(std::get<Checkpoint>(records[3]).slices, 4u);
}

// Adjacent runs of one step joined, as the frames they stand for.
std::vector<LogRecord> merged(const std::vector<LogRecord>& records) {
    std::vector<LogRecord> out;
    for (const LogRecord& r : records) {
        const auto* run = std::get_if<FrameRun>(&r);
        // Looked up again for each record, because a push_back may move the list. get_if gives
        // null for any other kind of record, so a touch or a checkpoint between two runs keeps
        // them apart.
        auto* last = out.empty() ? nullptr : std::get_if<FrameRun>(&out.back());
        if (run != nullptr && last != nullptr && last->step == run->step) {
            // Only the copy in the output grows; the records passed in stay as they are.
            last->frames += run->frames;
            last->slices += run->slices;
        } else {
            out.push_back(r);
        }
    }
    return out;
}

TEST(RunLog, ALostSaveTakesItsCheckpointBackAndTheNextSaveCarriesItsFrames) {
    RunLogWriter writer;
    writer.startRun(kBuild);
    writer.beginSession(0, 0, "s");
    writer.frames(StepGrid::step(12), 10, 10);
    writer.checkpoint(1, 11);
    // The save succeeded, so its bytes leave pending(), and what the writer holds from here on is
    // only what comes after them.
    writer.saved();
    writer.frames(StepGrid::step(12), 5, 5);
    writer.touch({TouchPhase::Down, 1, 2, 3});
    writer.checkpoint(1, 22);
    // The save of checkpoint 22 failed. Its checkpoint is withdrawn, but the five frames and the
    // touch stay pending, so the next save carries them.
    writer.unseal();
    writer.frames(StepGrid::step(12), 2, 2);
    writer.checkpoint(1, 33);
    writer.unseal();
    writer.unseal();  // nothing left to take back
    writer.frames(StepGrid::step(12), 3, 3);
    writer.checkpoint(2, 44);

    // A second writer records the same play with no save lost, as the log to compare with. It does
    // not call saved(), so its pending bytes reach back to the start of the log.
    RunLogWriter whole;
    whole.startRun(kBuild);
    whole.beginSession(0, 0, "s");
    whole.frames(StepGrid::step(12), 10, 10);
    whole.checkpoint(1, 11);
    // The size of the log up to and including its first checkpoint, taken before anything more is
    // added.
    const size_t firstSave = whole.pending().size();
    whole.frames(StepGrid::step(12), 5, 5);
    whole.touch({TouchPhase::Down, 1, 2, 3});
    whole.frames(StepGrid::step(12), 5, 5);
    whole.checkpoint(2, 44);
    // What the store would hold: the save that arrived, followed by what the first writer still
    // has pending. Both writers did the same up to that save, so its bytes can be taken from the
    // second one.
    std::vector<uint8_t> expected(whole.pending().begin(),
                                  whole.pending().begin() + static_cast<long>(firstSave));
    expected.insert(expected.end(), writer.pending().begin(), writer.pending().end());

    // A run split by a lost save may stay split; the frames, inputs and checkpoints are the same.
    RunLog got, want;
    std::string why;
    ASSERT_TRUE(readBytes(expected, got, why)) << why;
    ASSERT_TRUE(readBytes(whole.pending(), want, why)) << why;
    EXPECT_EQ(merged(got.sessions.at(0).records), merged(want.sessions.at(0).records));
    // The seven are a run of 10, a checkpoint, a run of 5, the touch, runs of 2 and 3, and the
    // last checkpoint. The 2 and the 3 lie on either side of a lost save and stay split, which is
    // why the comparison above merges runs first.
    EXPECT_EQ(got.sessions.at(0).records.size(), 7u) << "one save of 10 frames, one of 10 frames and a touch";
}

// The log as the store would hold it after each save: the writer's bytes at every checkpoint.
struct SavedLog {
    std::vector<uint8_t> bytes;
    std::vector<size_t> saves;  // byte counts after each save
};

SavedLog savedLog() {
    SavedLog out;
    RunLogWriter writer;
    writer.startRun(kBuild);
    // Two sessions of three saves each, so six saves in all.
    for (uint32_t session = 0; session < 2; ++session) {
        writer.beginSession(session, 0, "start " + std::to_string(session));
        for (uint32_t save = 1; save <= 3; ++save) {
            writer.frames(StepGrid::step(12), 40, 40);
            writer.touch({TouchPhase::Down, 0, 10.0f * save, 20});
            writer.frame(1.0f / 61, 1);
            writer.touch({TouchPhase::Up, 0, 10.0f * save, 20});
            writer.checkpoint(save, save * 7);
            // The writer is not told that a save succeeded, so pending() keeps growing and each
            // size is an offset from the start of the whole log.
            out.saves.push_back(writer.pending().size());
        }
    }
    out.bytes = writer.pending();
    return out;
}

TEST(RunLog, ALogCutAnywhereIsAnEarlierSaveOrNoLog) {
    const SavedLog saved = savedLog();
    RunLog whole;
    std::string why;
    ASSERT_TRUE(readBytes(saved.bytes, whole, why)) << why;
    size_t readable = 0;
    // The full length is left out of the loop, so each pass really loses bytes, beginning with an
    // empty log at 0.
    for (size_t cut = 0; cut < saved.bytes.size(); ++cut) {
        std::vector<uint8_t> shorter(saved.bytes.begin(), saved.bytes.begin() + static_cast<long>(cut));
        RunLog log;
        const bool ok = readBytes(shorter, log, why);
        // A cut is readable only just behind a checkpoint. One byte more begins a chunk that is
        // not complete, and the reader does not quietly fall back to the save before it.
        const bool atSave = std::find(saved.saves.begin(), saved.saves.end(), cut) != saved.saves.end();
        EXPECT_EQ(ok, atSave) << "cut at " << cut << ": " << why;
        if (ok) {
            ++readable;
            // What reads is exactly the front of the whole log: its sessions up to the cut.
            ASSERT_LE(log.sessions.size(), whole.sessions.size());
            const LogSession& last = log.sessions.back();
            const LogSession& full = whole.sessions[log.sessions.size() - 1];
            // std::equal reads as many records from the full session as the cut one has, so the
            // cut one must not be longer.
            ASSERT_LE(last.records.size(), full.records.size());
            EXPECT_TRUE(std::equal(last.records.begin(), last.records.end(), full.records.begin()));
        } else {
            EXPECT_FALSE(why.empty()) << cut;
            // A failed read hands back no sessions, even where the front of the log was intact.
            EXPECT_TRUE(log.sessions.empty()) << cut;
        }
    }
    // Six saves less the last one, whose offset is the full length and so is not among the cuts.
    EXPECT_EQ(readable, saved.saves.size() - 1);
}

TEST(RunLog, EveryFlippedBitIsDamage) {
    const SavedLog saved = savedLog();
    for (size_t i = 0; i < saved.bytes.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // A new copy for each bit, so each log has just one flipped bit.
            std::vector<uint8_t> damaged = saved.bytes;
            damaged[i] ^= static_cast<uint8_t>(1u << bit);
            RunLog log;
            std::string why;
            // The whole log is refused, even when only its last chunk is damaged and an earlier
            // save could still be read. A CRC-32 detects any change of a single bit, wherever in
            // the chunk it lies.
            EXPECT_FALSE(readBytes(damaged, log, why)) << "byte " << i << " bit " << bit;
        }
    }
}

// Splits a log into its magic and chunks, to move whole chunks around.
std::vector<std::vector<uint8_t>> chunksOf(const std::vector<uint8_t>& bytes) {
    // The magic is the first element, so the build is at index 1 and the sessions begin at 2. The
    // tests below edit chunks by these positions.
    std::vector<std::vector<uint8_t>> chunks = {{bytes.begin(), bytes.begin() + sizeof runlog::kMagic}};
    size_t at = sizeof runlog::kMagic;
    while (at < bytes.size()) {
        // Starts one byte in, behind the tag, where the chunk's length stands as a varint.
        ByteReader in(bytes.data() + at + 1, bytes.size() - at - 1);
        size_t length = in.varint();
        // Tag, length field, payload and a checksum of four bytes: a payload of 200 bytes has a
        // length field of two, so the chunk takes 1 + 2 + 200 + 4 = 207. The length is used as it
        // stands, so only pass bytes that came from the writer.
        size_t size = 1 + in.position() + length + 4;
        chunks.emplace_back(bytes.begin() + static_cast<long>(at),
                            bytes.begin() + static_cast<long>(at + size));
        at += size;
    }
    return chunks;
}

std::vector<uint8_t> join(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> out;
    for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

// A chunk with a right checksum, as a forger would write it.
std::vector<uint8_t> chunk(uint8_t tag, const std::vector<uint8_t>& payload) {
    // The writer refers to this vector, so bytes written through it and bytes inserted directly
    // end up in one sequence. The checksum comes last because it covers the tag, the length and
    // the payload.
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.byte(tag);
    w.varint(payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    w.fixed32(crc32(out.data(), out.size()));
    return out;
}

// The edit takes the chunks by value, so a case can tear them apart without changing what the next
// case gets.
struct Rearranged {
    const char* name;
    std::function<std::vector<uint8_t>(std::vector<std::vector<uint8_t>>)> change;
    const char* reason;
};

TEST(RunLog, ChunksOutOfPlaceAreRefusedWithTheirReason) {
    // magic, build, session 0 with three saves, session 1 with three saves.
    const auto chunks = chunksOf(savedLog().bytes);
    // 1 + 1 + 2 * 4 = 10. Session 0 is at 2 to 5 and session 1 at 6 to 9, and the edits below rely
    // on it.
    ASSERT_EQ(chunks.size(), 10u);
    const std::vector<Rearranged> cases = {
        {"sessions swapped",
         [](auto c) {
             // Moves the second session's four chunks in front of the first's. Each chunk still
             // has a right checksum, so only the order can give the change away.
             std::rotate(c.begin() + 2, c.begin() + 6, c.end());
             return join(c);
         },
         "out of order"},
        {"a session dropped",
         [](auto c) {
             // Session 1 is now the first in the log, and the reader expects the numbering to
             // start at 0.
             c.erase(c.begin() + 2, c.begin() + 6);
             return join(c);
         },
         "out of order"},
        {"no build",
         [](auto c) {
             c.erase(c.begin() + 1);
             return join(c);
         },
         "no build"},
        {"a second build",
         [](auto c) {
             // The copy of the build lands between session 0 and its first save.
             c.insert(c.begin() + 3, c[1]);
             return join(c);
         },
         "second build"},
        {"a session with no save",
         [](auto c) {
             // Leaves session 1 with its opening chunk and no save, although session 0 before it
             // is complete.
             c.erase(c.begin() + 7, c.end());
             return join(c);
         },
         "incomplete"},
        {"frames after the run's end",
         [](auto c) {
             // The end goes in front of the last save, so that save's frames come after it.
             c.insert(c.end() - 1, chunk(runlog::kEndChunk, {3}));
             return join(c);
         },
         "after the run's end"},
        {"an unknown chunk",
         [](auto c) {
             // The checksum is right, so the tag is the only thing to refuse.
             c.push_back(chunk('Z', {}));
             return join(c);
         },
         "unknown chunk"},
        {"frames that do not end at a save",
         [](auto c) {
             // One frame and one slice of a grid step, with no checkpoint behind them.
             c.push_back(chunk(runlog::kFramesChunk, {runlog::kGridStep, 12, 1, 1}));
             return join(c);
         },
         "incomplete"},
        {"a checkpoint that miscounts its frames",
         [](auto c) {
             // One frame is added, but the checkpoint claims 2 where the session has far more by
             // now: each of its three saves brought 41 frames.
             std::vector<uint8_t> p = {runlog::kGridStep, 12, 1, 1, runlog::kCheck, 2, 1, 1};
             // The zero bytes fill up the rest of the checkpoint, so it is refused for its count
             // and not for being cut short.
             p.resize(p.size() + 16, 0);
             c.push_back(chunk(runlog::kFramesChunk, p));
             return join(c);
         },
         "does not count"},
    };
    for (const Rearranged& c : cases) {
        RunLog log;
        std::string why;
        EXPECT_FALSE(readBytes(c.change(chunks), log, why)) << c.name;
        // The reason is checked as well as the refusal, since a case could otherwise pass by
        // failing on something it was not meant to test.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(RunLog, ClaimsBeyondTheLimitsAreRefusedBeforeAnythingIsKept) {
    // A valid front part, the magic and a build, so the reader gets as far as the claim that each
    // case makes.
    std::vector<uint8_t> base(std::begin(runlog::kMagic), std::end(runlog::kMagic));
    std::vector<uint8_t> build;
    ByteWriter(build).bytes("c");
    ByteWriter(build).bytes("c");
    ByteWriter(build).bytes("c");
    ByteWriter(build).fixed64(0);
    const auto buildChunk = chunk(runlog::kBuildChunk, build);
    base.insert(base.end(), buildChunk.begin(), buildChunk.end());

    auto withSession = [&](const std::string& start) {
        // The session's number 0, a 64-bit word and the starting state, in the order in which the
        // reader takes them.
        std::vector<uint8_t> payload = {0};
        ByteWriter(payload).fixed64(0);
        ByteWriter(payload).bytes(start);
        // A copy, because several cases build on the same front part.
        auto bytes = base;
        const auto s = chunk(runlog::kSessionChunk, payload);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return bytes;
    };
    // A run stores its frames as a count, so a few bytes can claim any number of them. The size of
    // the log does not limit this, and the reader has to bound the count itself.
    auto runOf = [&](uint64_t frames) {
        auto bytes = withSession("s");
        std::vector<uint8_t> payload = {runlog::kGridStep, 12};
        ByteWriter(payload).varint(frames);
        ByteWriter(payload).varint(0);
        const auto f = chunk(runlog::kFramesChunk, payload);
        bytes.insert(bytes.end(), f.begin(), f.end());
        return bytes;
    };
    struct Claim {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> hugeLength = base;
    hugeLength.push_back(runlog::kFramesChunk);
    // The log ends right behind this length. A reader that set aside memory for 2^62 bytes before
    // comparing with what is left would fail there instead of giving a reason.
    ByteWriter(hugeLength).varint(1ull << 62);
    // The cases built on a limit go over it by just one. The last log is all zeros and has no
    // magic, yet the reason must be its size, so the size is checked first.
    const std::vector<Claim> cases = {
        {"a chunk longer than the log", hugeLength, "cut short"},
        {"a starting state over its bound", withSession(std::string(RunLogLimits::kMaxStartBytes + 1, 'x')),
         "session's start"},
        {"a run of more frames than a replay may take", runOf(RunLogLimits::kMaxLogFrames + 1), "too long"},
        {"a log over its size bound", std::vector<uint8_t>(RunLogLimits::kMaxLogBytes + 1, 0), "too long"},
    };
    for (const Claim& c : cases) {
        RunLog log;
        std::string why;
        EXPECT_FALSE(readBytes(c.bytes, log, why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(RunLog, RandomBytesAreNoLog) {
    // A fixed seed gives the same 2000 inputs on each run, so the outcome does not vary and a
    // failing round can be repeated.
    std::mt19937 random(7);
    const SavedLog saved = savedLog();
    for (int round = 0; round < 2000; ++round) {
        // Half start with the right magic, so the reader gets past it.
        std::vector<uint8_t> bytes(random() % 200);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        // When the random part is empty, an even round tests the magic alone, which is no log
        // either.
        if (round % 2 == 0) bytes.insert(bytes.begin(), saved.bytes.begin(), saved.bytes.begin() + 8);
        RunLog log;
        std::string why;
        EXPECT_FALSE(readBytes(bytes, log, why)) << round;
        // Without a reason a caller could not tell the player or the log why nothing was read.
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
