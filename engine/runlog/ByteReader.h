// Reads what ByteWriter wrote, from bytes nobody vouches for. Every read is bounded by the end of
// the input and by the limit the caller gives; the first read that does not fit marks the reader
// failed, and every read after it yields 0, so a parser checks ok() once per record instead of
// after each field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t byte();
    uint64_t varint();
    // A varint that must not exceed `max`; a larger one fails the reader.
    uint64_t varintAtMost(uint64_t max);
    int64_t signedVarint();
    uint32_t fixed32();
    uint64_t fixed64();
    float floatBits();
    // A length-prefixed byte string of at most maxLength bytes.
    std::string bytes(size_t maxLength);
    // Moves past `count` bytes, as many reads of a byte would.
    void skip(size_t count);

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == size_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    void fail() { ok_ = false; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace eng
