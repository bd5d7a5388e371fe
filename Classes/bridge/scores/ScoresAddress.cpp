/*
 * Holds the one address of the scores service and guards what may replace it. set() passes a
 * candidate through valid(), which walks it from left to right: scheme, host, port, path. Only an
 * accepted address is stored, so readers of get() need not check it again.
 */
#include "bridge/scores/ScoresAddress.h"

#include <cctype>

#ifndef TALVEX_SCORES_URL
#define TALVEX_SCORES_URL ""
#endif

namespace {

constexpr size_t kMaxLength = 200;
constexpr size_t kMaxPortDigits = 5;

// Kept on the heap and never destroyed, so references from get() stay good until the process ends.
std::string& current() {
    static auto* address = new std::string(TALVEX_SCORES_URL);
    return *address;
}

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool hostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

bool pathChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '~' || c == '-' ||
           c == '/';
}

// Reads the host and the port from `at`; the position after them, or npos when they are malformed.
size_t skipAuthority(const std::string& url, size_t at) {
    size_t i = at;
    if (i < url.size() && url[i] == '[') {
        size_t close = url.find(']', i);
        // Refuses a bracket that never closes and an empty "[]".
        if (close == std::string::npos || close == i + 1) return std::string::npos;
        for (size_t k = i + 1; k < close; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(url[k])) && url[k] != ':') return std::string::npos;
        i = close + 1;
    } else {
        while (i < url.size() && hostChar(url[i])) ++i;
        if (i == at) return std::string::npos;
    }
    if (i < url.size() && url[i] == ':') {
        size_t digits = ++i;
        while (i < url.size() && std::isdigit(static_cast<unsigned char>(url[i]))) ++i;
        if (i == digits || i - digits > kMaxPortDigits) return std::string::npos;
    }
    return i;
}

}  // namespace

const std::string& ScoresAddress::get() { return current(); }

bool ScoresAddress::valid(const std::string& url) {
    if (url.empty()) return true;
    if (url.size() > kMaxLength) return false;
    // `at` is where the host begins, 8 or 7; 0 can therefore mean that neither scheme matched.
    size_t at = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    if (at == 0) return false;
    size_t end = skipAuthority(url, at);
    if (end == std::string::npos) return false;
    if (end < url.size() && url[end] != '/') return false;
    for (size_t i = end; i < url.size(); ++i)
        if (!pathChar(url[i])) return false;
    return true;
}

bool ScoresAddress::set(const std::string& url) {
    if (!valid(url)) return false;
    std::string address = url;
    while (!address.empty() && address.back() == '/') address.pop_back();
    current() = address;
    return true;
}
