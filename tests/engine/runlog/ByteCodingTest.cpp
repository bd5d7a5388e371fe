// The run log's primitive values: every varint, zigzag and fixed word reads back as written, and a
// reader given too few bytes, an overlong varint or a value above its bound fails instead of
// reading past the end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/runlog/ByteReader.h"
#include "engine/runlog/ByteWriter.h"

namespace {

using eng::ByteReader;
using eng::ByteWriter;

TEST(ByteCoding, ValuesReadBackAsWrittenAtEveryWidth) {
    // Values on both sides of a change in length. A varint byte carries seven bits, so 127 takes
    // one byte and 128 two, 16383 two and 16384 three, and the largest value takes ten.
    const std::vector<uint64_t> unsignedValues = {
        0, 1, 127, 128, 16383, 16384, 0xffffffffull, std::numeric_limits<uint64_t>::max()};
    const std::vector<int64_t> signedValues = {
        0, -1, 1, -64, 64, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    std::vector<uint8_t> bytes;
    // The writer appends to the vector and adds no type marks, so the reader below has to make the
    // matching calls in the same order.
    ByteWriter out(bytes);
    for (uint64_t v : unsignedValues) out.varint(v);
    for (int64_t v : signedValues) out.signedVarint(v);
    out.fixed32(0xdeadbeef);
    out.fixed64(0x0123456789abcdefull);
    out.floatBits(-0.0f);
    out.bytes("abc");

    ByteReader in(bytes.data(), bytes.size());
    for (uint64_t v : unsignedValues) EXPECT_EQ(in.varint(), v);
    for (int64_t v : signedValues) EXPECT_EQ(in.signedVarint(), v);
    EXPECT_EQ(in.fixed32(), 0xdeadbeefu);
    EXPECT_EQ(in.fixed64(), 0x0123456789abcdefull);
    // -0.0f equals 0.0f, so a plain comparison would miss a lost sign; only the sign bit shows it.
    EXPECT_TRUE(std::signbit(in.floatBits()));
    // The 3 is the longest length accepted, not the number of bytes to read; the length itself
    // stands in front of the text.
    EXPECT_EQ(in.bytes(3), "abc");
    EXPECT_TRUE(in.ok());
    // Nothing is left over, so each read took just the bytes its write produced.
    EXPECT_TRUE(in.atEnd());
}

TEST(ByteCoding, SmallSignedValuesTakeOneByte) {
    // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, so small negative numbers stay short. -64 becomes
    // 127 and 63 becomes 126, the two ends of what fits in seven bits.
    for (int64_t v : {-64, -1, 0, 1, 63}) {
        std::vector<uint8_t> bytes;
        ByteWriter(bytes).signedVarint(v);
        EXPECT_EQ(bytes.size(), 1u) << v;
    }
}

struct BadInput {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<void(ByteReader&)> read;
};

TEST(ByteCoding, ReadsThatDoNotFitFailAndStayFailed) {
    auto varint = [](ByteReader& in) { in.varint(); };
    auto string = [](ByteReader& in) { in.bytes(8); };
    // In the case with 0x02 as its tenth byte, the nine bytes before it already carry 63 bits.
    // Only one bit of a 64-bit value is left, so any tenth byte above 1 would overflow.
    const std::vector<BadInput> cases = {
        {"a varint that never ends", {0x80, 0x80, 0x80}, varint},
        {"an eleven-byte varint", std::vector<uint8_t>(11, 0xff), varint},
        {"a tenth byte above one bit", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02}, varint},
        {"a string longer than what is left", {5, 'a', 'b'}, string},
        {"a string longer than its bound", {9, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, string},
        {"a word with three bytes", {1, 2, 3}, [](ByteReader& in) { in.fixed32(); }},
        {"a float with no bytes", {}, [](ByteReader& in) { in.floatBits(); }},
        {"a skip past the end", {1, 2, 3}, [](ByteReader& in) { in.skip(4); }},
    };
    for (const BadInput& c : cases) {
        ByteReader in(c.bytes.data(), c.bytes.size());
        c.read(in);
        EXPECT_FALSE(in.ok()) << c.name;
        // Failed stays failed, even where bytes are left.
        EXPECT_EQ(in.byte(), 0u) << c.name;
        EXPECT_FALSE(in.ok()) << c.name;
    }
}

TEST(ByteCoding, AValueAboveItsBoundFails) {
    std::vector<uint8_t> bytes;
    ByteWriter(bytes).varint(1000);
    ByteReader in(bytes.data(), bytes.size());
    // A failed read returns 0, which is also a valid value, so only ok() tells the two apart.
    EXPECT_EQ(in.varintAtMost(999), 0u);
    EXPECT_FALSE(in.ok());
    // A new reader is needed, since a failure does not wear off.
    ByteReader fits(bytes.data(), bytes.size());
    EXPECT_EQ(fits.varintAtMost(1000), 1000u);
    EXPECT_TRUE(fits.ok());
}

}  // namespace
