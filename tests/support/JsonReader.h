// A strict JSON reader for the driver's tests: it accepts exactly RFC 8259 text (no trailing commas,
// no comments, valid escapes) so a test fails when the dump is not valid JSON, and it keeps object
// members in their order and reports duplicate keys.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object };
    // Defined below: a pair holding a Json cannot be named while Json is still incomplete.
    struct Member;
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> items;      // Array
    std::vector<Member> members;  // Object, in text order

    bool is(Type t) const { return type == t; }
    // The member named `key`, or null when absent (or this is no object).
    const Json* find(const std::string& key) const;
    // The member named `key`; a null value when absent.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](size_t i) const { return items.at(i); }
    size_t size() const;
};

struct Json::Member {
    std::string key;
    Json value;
};

class JsonReader {
public:
    // Parses `text` as one JSON value (whitespace around it allowed). False with a reason on failure.
    static bool parse(const std::string& text, Json& out, std::string& error);
};
