// Appends the run log's primitive values to a byte buffer: unsigned varints (7 bits a byte, low
// first), zigzag varints for signed values, fixed little-endian words for float bits and digests.
// The buffer is the caller's, so a recorder that reserved it once appends without allocating.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void byte(uint8_t value) { out_.push_back(value); }
    void varint(uint64_t value);
    void signedVarint(int64_t value);
    void fixed32(uint32_t value);
    void fixed64(uint64_t value);
    void floatBits(float value);
    // A varint length, then the bytes.
    void bytes(std::string_view data);

private:
    std::vector<uint8_t>& out_;
};

}  // namespace eng
