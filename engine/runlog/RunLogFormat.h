// The run log's bytes, shared by its writer and reader.
//
//   log     := magic chunk*
//   chunk   := tag:byte length:varint payload crc:fixed32    (CRC-32 of tag, length and payload)
//   'B'     the build: commit, compiler, flags (length-prefixed), asset digest (fixed64); first, once
//   'S'     a session begins: its index (varint), external seed (fixed64), starting state (bytes)
//   'F'     the session's records since the previous save, ending with a checkpoint
//   'E'     the run is over: its final wave (varint); last
//
// Records in an 'F' payload, each a tag byte and its fields:
//   kSameStep  frames, slices                   a run of the previous run's step
//   kGridStep  quanta, frames, slices           a run of a StepGrid step
//   kRawStep   step bits (fixed32), frames, slices
//   kTouch     phase (byte), id, x bits, y bits (fixed32)
//   kKey       down (byte), code
//   kEvent     event (varint), value (zigzag)
//   kCheck     frame, slices, wave, store digest, clock bits (fixed64 each)
// Every save appends whole chunks, so a log cut between two saves is the log of the earlier save,
// and one cut anywhere else reads as damaged.
#pragma once

#include <cstdint>

namespace eng::runlog {

constexpr char kMagic[8] = {'T', 'V', 'X', 'R', 'U', 'N', '0', '1'};

constexpr uint8_t kBuildChunk = 'B';
constexpr uint8_t kSessionChunk = 'S';
constexpr uint8_t kFramesChunk = 'F';
constexpr uint8_t kEndChunk = 'E';

constexpr uint8_t kSameStep = 1;
constexpr uint8_t kGridStep = 2;
constexpr uint8_t kRawStep = 3;
constexpr uint8_t kTouch = 4;
constexpr uint8_t kKey = 5;
constexpr uint8_t kEvent = 6;
constexpr uint8_t kCheck = 7;

}  // namespace eng::runlog
