// The display names players may choose: 3 to 16 characters of ASCII letters, digits, space, '_'
// and '-', trimmed of spaces at both ends. Anything else is refused rather than cleaned, so a name
// is shown exactly as the player typed it. Until a name is chosen, one is made from the identity.
#pragma once

#include <optional>
#include <string>

class NameRules {
public:
    static constexpr size_t kMinLength = 3;
    static constexpr size_t kMaxLength = 16;

    // The trimmed name, or nothing with the reason in `why`.
    static std::optional<std::string> accept(const std::string& raw, std::string& why);
    static std::string generated(const std::string& playerId);
};
