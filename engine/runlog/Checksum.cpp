/*
 * Both checksums take in one byte at a time and return a value a later call can continue from; the
 * CRC goes through a table built at compile time.
 */
#include "engine/runlog/Checksum.h"

#include <array>

namespace eng {

namespace {

constexpr uint32_t kCrcPolynomial = 0xedb88320u;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

constexpr std::array<uint32_t, 256> crcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? kCrcPolynomial ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = crcTable();

}  // namespace

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    // Undoes the final inversion of an earlier call, so data fed in pieces gives the same CRC as
    // in one call.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

uint64_t fnv1a64(std::string_view data, uint64_t hash) {
    for (char c : data) {
        hash ^= static_cast<uint8_t>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

}  // namespace eng
