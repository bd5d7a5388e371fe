// The names a player may show on the global board, as the scores service accepts them: 3 to 16
// characters of ASCII letters, digits, space, '_' and '-', trimmed of spaces at both ends. Anything
// else is refused, never cleaned, so the board shows a name exactly as it was typed. Until the
// player chooses one, the board shows a name made from the identity, as the service does.
#pragma once

#include <optional>
#include <string>

class PlayerName {
public:
    static constexpr size_t kMinLength = 3;
    static constexpr size_t kMaxLength = 16;

    // The trimmed name, or nothing with the reason in `why`.
    static std::optional<std::string> accept(const std::string& raw, std::string& why);
    // "Player-" and the first six digits of the identity.
    static std::string generated(const std::string& player);
};
