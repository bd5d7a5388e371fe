/*
 * Appends integers, floats and strings to out_, low-order bits first, in the layouts ByteReader
 * decodes; signed values and string lengths go through varint(), floats through fixed32().
 */
#include "engine/runlog/ByteWriter.h"

#include <cstring>

namespace eng {

void ByteWriter::varint(uint64_t value) {
    while (value >= 0x80) {
        // The cast keeps the low eight bits, and the top one, set here, says more bytes follow:
        // 300 becomes 0xAC 0x02.
        out_.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out_.push_back(static_cast<uint8_t>(value));
}

void ByteWriter::signedVarint(int64_t value) {
    // Zigzag: small magnitudes of either sign stay one byte.
    varint((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
}

void ByteWriter::fixed32(uint32_t value) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ByteWriter::fixed64(uint64_t value) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ByteWriter::floatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    fixed32(bits);
}

void ByteWriter::bytes(std::string_view data) {
    varint(data.size());
    out_.insert(out_.end(), data.begin(), data.end());
}

}  // namespace eng
