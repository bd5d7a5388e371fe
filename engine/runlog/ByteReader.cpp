/*
 * Decodes varints, little-endian integers, floats and strings through one cursor, pos_. Numbers
 * are built from byte(), while skip() and bytes() check remaining() and move the cursor
 * themselves. Nothing here sets ok_ back to true, so a failure is final.
 */
#include "engine/runlog/ByteReader.h"

#include <cstring>

namespace eng {

namespace {
// A 64-bit varint has at most ten bytes; the tenth may carry one bit.
constexpr int kMaxVarintBytes = 10;
}  // namespace

uint8_t ByteReader::byte() {
    if (!ok_ || pos_ >= size_) {
        ok_ = false;
        return 0;
    }
    return data_[pos_++];
}

uint64_t ByteReader::varint() {
    uint64_t value = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
        uint8_t b = byte();
        if (!ok_) return 0;
        // Nine bytes fill bits 0 to 62, leaving the tenth only bit 63; a value above 1 would
        // overflow or ask for an eleventh byte.
        if (i == kMaxVarintBytes - 1 && b > 1) break;
        value |= static_cast<uint64_t>(b & 0x7f) << (7 * i);
        if ((b & 0x80) == 0) return value;
    }
    ok_ = false;
    return 0;
}

uint64_t ByteReader::varintAtMost(uint64_t max) {
    uint64_t value = varint();
    if (value > max) {
        ok_ = false;
        return 0;
    }
    return value;
}

int64_t ByteReader::signedVarint() {
    uint64_t raw = varint();
    // Undoes the zigzag: raw 3 gives 1 ^ -1 = -2, raw 4 gives 2 ^ 0 = 2.
    return static_cast<int64_t>(raw >> 1) ^ -static_cast<int64_t>(raw & 1);
}

uint32_t ByteReader::fixed32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(byte()) << (8 * i);
    // Input ending midway yields 0, not the bytes gathered so far.
    return ok_ ? value : 0;
}

uint64_t ByteReader::fixed64() {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(byte()) << (8 * i);
    return ok_ ? value : 0;
}

float ByteReader::floatBits() {
    uint32_t bits = fixed32();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ByteReader::skip(size_t count) {
    // Compared with what is left, since pos_ + count could wrap around.
    if (!ok_ || count > remaining()) {
        ok_ = false;
        return;
    }
    pos_ += count;
}

std::string ByteReader::bytes(size_t maxLength) {
    uint64_t length = varintAtMost(maxLength);
    if (!ok_ || length > remaining()) {
        ok_ = false;
        return {};
    }
    std::string out(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return out;
}

}  // namespace eng
