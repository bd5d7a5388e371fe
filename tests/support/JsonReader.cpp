/*
 * Turns JSON text into a tree of Json values by recursive descent, and looks members up in that
 * tree. JsonReader::parse clears the output and hands it to a Parser, whose document() reads one
 * value and then insists on the end of the text. The reading methods share one cursor, i_, and
 * move it past what they consume. A failure stores its reason and returns false up through the
 * callers, which leaves the output partly built, so the result must be checked before the tree is
 * used.
 */
#include "JsonReader.h"

#include <cstdlib>

// A scalar has no members, so a string, number, boolean or null gives 0.
size_t Json::size() const { return type == Type::Array ? items.size() : members.size(); }

const Json* Json::find(const std::string& key) const {
    for (const auto& m : members)
        if (m.key == key) return &m.value;
    return nullptr;
}

// The shared null value lets lookups be chained through absent members: find() on it gives null
// again, so the chain ends in a null value, not a crash.
const Json& Json::operator[](const std::string& key) const {
    static const Json none;
    const Json* j = find(key);
    return j ? *j : none;
}

namespace {

class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    bool document(Json& out, std::string& error) {
        ws();
        if (!value(out, 0)) {
            error = error_ + " at offset " + std::to_string(i_);
            return false;
        }
        ws();
        if (i_ != s_.size()) {
            error = "trailing text at offset " + std::to_string(i_);
            return false;
        }
        return true;
    }

private:
    // Keeps the first reason only, so a caller that fails again on the way out cannot hide the
    // real cause. It returns false so that it can stand in a return statement.
    bool fail(const char* why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    void ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Needs no length check of its own: near the end of the text compare() sees fewer characters
    // than the word has, and the two differ.
    bool literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        if (s_.compare(i_, n, word) != 0) return fail("bad literal");
        i_ += n;
        return true;
    }

    bool value(Json& out, int depth) {
        // The outermost value has depth 0, so a value at depth 64 is still read and one at 65
        // fails. This bounds the recursion, and with it the stack a deeply nested text can use.
        if (depth > 64) return fail("nested too deeply");
        if (i_ >= s_.size()) return fail("unexpected end");
        char c = s_[i_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.type = Json::Type::String;
            return string(out.string);
        }
        if (c == 't' || c == 'f') {
            out.type = Json::Type::Bool;
            out.boolean = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            out.type = Json::Type::Null;
            return literal("null");
        }
        // Whatever starts no other kind of value ends up here, so a stray character is reported as
        // a bad number.
        return number(out);
    }

    bool object(Json& out, int depth) {
        out.type = Json::Type::Object;
        ++i_;
        ws();
        // The empty object is accepted only here, before the loop. After a comma the loop demands
        // a key, so {"a":1,} fails.
        if (i_ < s_.size() && s_[i_] == '}') {
            ++i_;
            return true;
        }
        while (true) {
            ws();
            std::string key;
            if (i_ >= s_.size() || s_[i_] != '"') return fail("expected a key");
            if (!string(key)) return false;
            if (out.find(key)) return fail("duplicate key");
            ws();
            if (i_ >= s_.size() || s_[i_] != ':') return fail("expected ':'");
            ++i_;
            ws();
            // Read into a local first, so that a member enters the object only once its value is
            // complete.
            Json v;
            if (!value(v, depth + 1)) return false;
            out.members.push_back({key, std::move(v)});
            ws();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == '}') {
                ++i_;
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    bool array(Json& out, int depth) {
        out.type = Json::Type::Array;
        ++i_;
        ws();
        if (i_ < s_.size() && s_[i_] == ']') {
            ++i_;
            return true;
        }
        while (true) {
            ws();
            Json v;
            // After a comma a closing bracket is no value, so [1,] fails here as a bad number.
            if (!value(v, depth + 1)) return false;
            out.items.push_back(std::move(v));
            ws();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == ']') {
                ++i_;
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool number(Json& out) {
        size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        if (i_ >= s_.size() || !isDigit(s_[i_])) return fail("bad number");
        // A leading zero stands alone: in 012 the number ends after the 0, and the caller then
        // rejects the 1 as unexpected text.
        if (s_[i_] == '0')
            ++i_;
        else
            while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            if (i_ >= s_.size() || !isDigit(s_[i_])) return fail("bad fraction");
            while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (i_ >= s_.size() || !isDigit(s_[i_])) return fail("bad exponent");
            while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
        }
        out.type = Json::Type::Number;
        // The grammar is checked above because strtod alone would also take forms such as hex or
        // inf. A magnitude beyond the range of a double becomes infinity, not a failure.
        out.number = std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
        return true;
    }

    // Writes one code point as one to four bytes: the first carries the length and the top bits,
    // each later one six more bits. For 0xe9 the bytes are 0xc0 | 3 = 0xc3 and 0x80 | 0x29 = 0xa9.
    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    bool hex4(unsigned& cp) {
        if (i_ + 4 > s_.size()) return fail("short \\u escape");
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_++];
            // Makes room for the next digit, so 00e9 builds up as 0, 0, 0xe, 0xe9.
            cp <<= 4;
            if (c >= '0' && c <= '9')
                cp |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                cp |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                cp |= static_cast<unsigned>(c - 'A' + 10);
            else
                return fail("bad \\u escape");
        }
        return true;
    }

    bool string(std::string& out) {
        ++i_;  // the opening quote
        while (true) {
            if (i_ >= s_.size()) return fail("unterminated string");
            // Unsigned, because a plain char may be signed, and bytes from 0x80 up would then be
            // negative and fail the control character test below.
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            if (c < 0x20) return fail("raw control character in a string");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (i_ >= s_.size()) return fail("unterminated escape");
            char e = s_[i_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    // Code points above 0xffff are written as two escapes, a high half and then a
                    // low half; either one alone is an error.
                    if (cp >= 0xd800 && cp <= 0xdbff) {
                        unsigned low = 0;
                        if (s_.compare(i_, 2, "\\u") != 0) return fail("lone surrogate");
                        i_ += 2;
                        // When hex4() itself fails, its own reason is the one kept.
                        if (!hex4(low) || low < 0xdc00 || low > 0xdfff) return fail("bad surrogate pair");
                        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                    } else if (cp >= 0xdc00 && cp <= 0xdfff) {
                        return fail("lone surrogate");
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return fail("bad escape");
            }
        }
    }

    // A reference, so the text must outlive the parser; parse() uses the parser within a single
    // statement.
    const std::string& s_;
    size_t i_ = 0;
    std::string error_;
};

}  // namespace

bool JsonReader::parse(const std::string& text, Json& out, std::string& error) {
    out = Json();
    return Parser(text).document(out, error);
}
