/*
 * Checks a typed name against the board's rules and makes a stand-by name from the player's
 * identity.
 */
#include "bridge/scores/PlayerName.h"

namespace {

constexpr const char* kGeneratedPrefix = "Player-";
constexpr size_t kGeneratedDigits = 6;

// Plain ASCII ranges do not depend on the locale, and they refuse each byte of a UTF-8 accented
// letter.
bool allowed(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-';
}

}  // namespace

std::optional<std::string> PlayerName::accept(const std::string& raw, std::string& why) {
    const size_t first = raw.find_first_not_of(' ');
    const size_t last = raw.find_last_not_of(' ');
    const std::string name = first == std::string::npos ? std::string() : raw.substr(first, last - first + 1);
    // Counted after trimming: "  ab  " is two characters and refused, and a name of spaces alone
    // counts as empty.
    if (name.size() < kMinLength || name.size() > kMaxLength) {
        why = "a name has 3 to 16 characters";
        return std::nullopt;
    }
    for (char c : name) {
        if (!allowed(c)) {
            why = "a name has only letters, digits, space, '_' and '-'";
            return std::nullopt;
        }
    }
    return name;
}

std::string PlayerName::generated(const std::string& player) {
    return kGeneratedPrefix + player.substr(0, kGeneratedDigits);
}
