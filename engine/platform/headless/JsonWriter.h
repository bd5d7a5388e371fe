// A small streaming JSON writer for the headless driver's state dump: objects, arrays, strings, numbers,
// booleans.
//
// Commas and nesting are tracked here so callers only say what comes next. Strings are escaped and
// made valid UTF-8 (a stray byte becomes U+FFFD), since label texts may hold anything. Numbers that
// JSON cannot carry (NaN, infinities) are written as null; reals are written with at most six
// decimals so that dumps stay readable and compare equal across runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next member of the current object.
    JsonWriter& key(const std::string& k);

    void value(const std::string& s);
    void value(const char* s) { value(std::string(s)); }
    void value(int64_t n);
    void value(int n) { value(static_cast<int64_t>(n)); }
    void value(unsigned n) { value(static_cast<int64_t>(n)); }
    void value(double d);
    void value(float f) { value(static_cast<double>(f)); }
    void value(bool b);
    void null();

    const std::string& str() const { return out_; }

    // The JSON string literal for `s`, quotes included.
    static std::string quote(const std::string& s);
    // The JSON text of a real number as value(double) writes it.
    static std::string number(double d);

private:
    void separate();

    std::string out_;
    // One entry per open object or array: whether it already has a member.
    std::vector<bool> hasItem_;
    bool afterKey_ = false;
};

}  // namespace eng
