/*
 * Builds JSON text in out_ as calls arrive. Keys, values and opening brackets first go through
 * separate(), which decides on a comma from hasItem_, a stack with one flag per open container.
 * The caller must pair begins with ends and put a key before each value in an object, as nothing
 * here checks the order.
 */
#include "engine/platform/headless/JsonWriter.h"

#include <cmath>
#include <cstdio>

namespace eng {

// In {"a":1,"b":2} the first key finds the flag false and sets it, the value 1 only uses up
// afterKey_, and the second key finds the flag true and writes the comma. At the top level the
// stack is empty and no comma is written.
void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasItem_.empty()) {
        if (hasItem_.back()) out_ += ',';
        hasItem_.back() = true;
    }
}

void JsonWriter::beginObject() {
    // Must run before the push: it marks the parent as having an item, whereas afterwards it would
    // mark the new container.
    separate();
    out_ += '{';
    hasItem_.push_back(false);
}

void JsonWriter::endObject() {
    hasItem_.pop_back();
    out_ += '}';
}

void JsonWriter::beginArray() {
    separate();
    out_ += '[';
    hasItem_.push_back(false);
}

void JsonWriter::endArray() {
    hasItem_.pop_back();
    out_ += ']';
}

JsonWriter& JsonWriter::key(const std::string& k) {
    separate();
    out_ += quote(k);
    out_ += ':';
    // Tells separate() that the next value belongs to this key and takes no comma.
    afterKey_ = true;
    return *this;
}

void JsonWriter::value(const std::string& s) {
    separate();
    out_ += quote(s);
}

void JsonWriter::value(int64_t n) {
    separate();
    out_ += std::to_string(n);
}

void JsonWriter::value(double d) {
    separate();
    out_ += number(d);
}

void JsonWriter::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
}

void JsonWriter::null() {
    separate();
    out_ += "null";
}

// JSON has no NaN or infinity, so those become null. Others are rounded to six decimals and
// trimmed: 2.5 goes from "2.500000" to "2.5". For 100 the point stops the trimming, so its own
// zeros stay. A tiny negative such as -1e-7 is cut down to "-0" and returned as "0".
std::string JsonWriter::number(double d) {
    if (!std::isfinite(d)) return "null";
    char buf[64];
    // Fixed notation would spell out hundreds of digits for huge values; those get the exponent form.
    if (std::fabs(d) >= 1e15) {
        // Seventeen significant digits are enough to read the same double back.
        std::snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
    }
    int n = std::snprintf(buf, sizeof buf, "%.6f", d);
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) return "0";
    // Trailing zeros of the fraction, and then a bare point, say nothing.
    while (n > 0 && buf[n - 1] == '0') --n;
    if (n > 0 && buf[n - 1] == '.') --n;
    std::string out(buf, static_cast<size_t>(n));
    if (out == "-0") return "0";
    return out;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the bytes there are not one.
size_t utf8Length(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t len;
    uint32_t cp;
    if (c < 0x80) return 1;
    // Lead bytes 0xc0 and 0xc1 could only begin overlong forms, so leaving them out here spares
    // two-byte sequences the later check.
    if (c >= 0xc2 && c <= 0xdf) {
        len = 2;
        cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        len = 3;
        cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4;
        cp = c & 0x07;
    } else
        return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: e2 82 ac goes from 0x2 to 0x82 to 0x20ac.
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff))) return 0;
    if (cp >= 0xd800 && cp <= 0xdfff) return 0;
    return len;
}

}  // namespace

// The loop header has no increment, so each branch must advance i itself. An invalid sequence is
// replaced one byte at a time, so in e2 41 the first byte becomes U+FFFD and the A survives.
std::string JsonWriter::quote(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                ++i;
                continue;
            case '\\':
                out += "\\\\";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            default:
                break;
        }
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
            continue;
        }
        size_t len = utf8Length(s, i);
        if (len == 0) {
            out += "\xef\xbf\xbd";  // U+FFFD for a byte that starts no valid sequence
            ++i;
        } else {
            out.append(s, i, len);
            i += len;
        }
    }
    return out + "\"";
}

}  // namespace eng
