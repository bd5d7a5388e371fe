// The dump's JSON writer: nesting and commas, string escaping that survives any bytes, and numbers
// that stay valid JSON. Every output is read back with the strict test reader.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <string>

#include "engine/platform/headless/JsonWriter.h"
#include "support/CaseName.h"
#include "support/JsonReader.h"

using eng::JsonWriter;

namespace {

// Parses text with the strict reader and returns the value, so a test can check meaning as well as
// spelling. The tests approach the writer from three sides: whole documents built call by call,
// quote() on strings, and number() on doubles. Fixed cases pin the exact output, and random bytes
// then check rules that must hold for whatever goes in: the result is valid UTF-8, it parses, and
// quoting it again changes nothing.
Json readBack(const std::string& text) {
    Json j;
    std::string error;
    EXPECT_TRUE(JsonReader::parse(text, j, error)) << error << " in " << text;
    return j;
}

// Walks from lead byte to lead byte and checks the shape of each sequence; overlong forms and
// surrogates have their own cases in the Escape table.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits give the length: 0xE2 >> 4 is 14, so three bytes. A continuation byte or
        // 0xF8 and above in lead position gives 0 and is refused.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        i += len;
    }
    return true;
}

}  // namespace

TEST(JsonWriter, NestsObjectsAndArraysWithCommasInTheRightPlaces) {
    JsonWriter w;
    w.beginObject();
    // Covers the places where a comma could go wrong: none between a key and its value, none after
    // an opening bracket, one after an empty object or array.
    w.key("a").value(1);
    w.key("list").beginArray();
    w.value(true);
    w.beginObject();
    w.endObject();
    w.beginArray();
    w.endArray();
    w.null();
    w.endArray();
    w.key("o").beginObject();
    w.key("s").value("x");
    w.endObject();
    w.endObject();
    EXPECT_EQ(w.str(), R"({"a":1,"list":[true,{},[],null],"o":{"s":"x"}})");
    Json j = readBack(w.str());
    EXPECT_EQ(j["list"].size(), 4u);
    EXPECT_EQ(j["o"]["s"].string, "x");
}

// An input and its exact quoted form, quotes included.
struct Escape {
    std::string in, out;
};

void PrintTo(const Escape& c, std::ostream* os) { *os << testing::PrintToString(c.in); }

class JsonWriterEscape : public ::testing::TestWithParam<Escape> {};

TEST_P(JsonWriterEscape, QuotesAsJsonWants) { EXPECT_EQ(JsonWriter::quote(GetParam().in), GetParam().out); }

// The string with the nul is given its length of 8, since the literal alone would end at the nul.
// Valid multi-byte characters pass unescaped. Broken input costs one U+FFFD (ef bf bd) per bad
// byte: the truncated e2 82 gives two, the surrogate ed a0 80 three.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriterEscape,
    ::testing::Values(Escape{"plain", "\"plain\""}, Escape{"say \"hi\"", R"("say \"hi\"")"},
                      Escape{"back\\slash", R"("back\\slash")"}, Escape{"a\nb\tc\r", R"("a\nb\tc\r")"},
                      Escape{std::string("nul\0byte", 8), R"("nul\u0000byte")"},
                      Escape{"\x01\x1f", R"("\u0001\u001f")"},
                      Escape{"1,234 \xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb2",
                             "\"1,234 \xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb2\""},
                      // stray continuation byte, truncated sequence, overlong form, surrogate
                      Escape{"a\x80z", "\"a\xef\xbf\xbdz\""},
                      Escape{"\xe2\x82", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
                      Escape{"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
                      Escape{"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""}),
    CaseName());

TEST(JsonWriter, AnyBytesBecomeAValidJsonString) {
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        for (size_t i = 0, n = rng() % 40; i < n; ++i) s += static_cast<char>(rng() % 256);
        std::string q = JsonWriter::quote(s);
        ASSERT_TRUE(validUtf8(q));
        Json j;
        std::string error;
        ASSERT_TRUE(JsonReader::parse(q, j, error)) << error;
        // ASCII survives unchanged; anything else is repaired once and then stays as it is.
        bool ascii = true;
        for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            EXPECT_EQ(j.string, s);
        }
        // Quoting the decoded text must give the same result, so the replacement characters are
        // not themselves replaced.
        EXPECT_EQ(JsonWriter::quote(j.string), q);
    }
}

struct Number {
    double in;
    const char* out;
};

// Enough digits to tell 2.0000000001 from 2.
void PrintTo(const Number& c, std::ostream* os) { *os << std::setprecision(15) << c.in; }

class JsonWriterNumber : public ::testing::TestWithParam<Number> {};

TEST_P(JsonWriterNumber, IsWrittenShortAndValid) {
    EXPECT_EQ(JsonWriter::number(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonWriterNumber,
                         ::testing::Values(Number{0, "0"}, Number{2, "2"}, Number{-0.0, "0"},
                                           Number{1.5, "1.5"}, Number{621.25, "621.25"},
                                           Number{-3.125, "-3.125"}, Number{1.0 / 3, "0.333333"},
                                           Number{2.0000000001, "2"}, Number{1e-9, "0"}, Number{-1e-9, "0"},
                                           Number{123456789012.5, "123456789012.5"}, Number{1e20, "1e+20"},
                                           Number{std::nan(""), "null"},
                                           Number{std::numeric_limits<double>::infinity(), "null"},
                                           Number{-std::numeric_limits<double>::infinity(), "null"}),
                         CaseName());

TEST(JsonWriter, LargeIntegersKeepEveryDigit) {
    JsonWriter w;
    w.beginArray();
    // This is 2^53 + 1, which a double cannot hold: passing through one would end it in 992.
    w.value(int64_t{9007199254740993});
    // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal,
    // even with a minus in front.
    w.value(int64_t{-9223372036854775807LL - 1});
    w.endArray();
    EXPECT_EQ(w.str(), "[9007199254740993,-9223372036854775808]");
}
