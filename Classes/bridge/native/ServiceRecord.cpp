/*
 * Turns the service's record into lines of text and back, and applies the rules for adding to it.
 * parse and submit both compare a wave with the last kept one, which keeps the list rising.
 * Unlocks go into a map whose first entry for a key stands.
 */
#include "bridge/native/ServiceRecord.h"

#include <charconv>
#include <sstream>

namespace {

// The whole text must be a number that fits T: "12x", " 12" and an overflowing value are refused.
template <class T>
bool readNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// "VALUE" or "VALUE SECONDS"; false when SECONDS is there but is not a number.
bool splitWhen(const std::string& rest, std::string& value, std::optional<int64_t>& when) {
    // Without a space, find gives npos and substr takes the whole rest as the value.
    size_t space = rest.find(' ');
    value = rest.substr(0, space);
    when.reset();
    if (space == std::string::npos) return !value.empty();
    int64_t t = 0;
    if (!readNumber(rest.substr(space + 1), t)) return false;
    when = t;
    return !value.empty();
}

}  // namespace

ServiceRecord ServiceRecord::parse(const std::string& text) {
    ServiceRecord record;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        std::string kind = line.substr(0, space), value;
        std::optional<int64_t> when;
        if (!splitWhen(line.substr(space + 1), value, when)) continue;
        if (kind == "best") {
            // bestWave is 0 for an empty list, so waves of 0 or less are dropped. The lines best
            // 5, best 3, best 9 leave 5 and 9.
            int wave = 0;
            // Kept in order of height whatever the file says, so the last is always the best.
            if (readNumber(value, wave) && wave > record.bestWave()) record.bests.push_back({wave, when});
        } else if (kind == "unlocked") {
            record.unlocked.emplace(value, when);
        }
    }
    return record;
}

// Writes the form parse reads, with unlocks sorted by key. A key must hold no space or line break,
// since parse splits there.
std::string ServiceRecord::text() const {
    std::ostringstream out;
    for (const Best& b : bests) {
        out << "best " << b.wave;
        if (b.when) out << ' ' << *b.when;
        out << '\n';
    }
    for (const auto& [key, when] : unlocked) {
        out << "unlocked " << key;
        if (when) out << ' ' << *when;
        out << '\n';
    }
    return out.str();
}

// An equal wave is refused too, so the date stays that of the first time it was reached.
bool ServiceRecord::submit(int wave, int64_t when) {
    if (wave <= bestWave()) return false;
    bests.push_back({wave, when});
    return true;
}

// emplace leaves an existing entry and its date untouched, and second tells whether one was added.
bool ServiceRecord::unlock(const std::string& key, int64_t when) {
    return unlocked.emplace(key, when).second;
}
