// The player's identity with the scores service, as this device keeps it: the id and the secret the
// service issued at first use, the name the player chose (none until then), whether the player has
// agreed to send anything, and the nonce of the next ranked run. One file in the data folder, readable
// by its owner alone; the secret leaves it only for the service, or in the export code the player
// asks for to carry the identity to another device. Deleting the data folder deletes the identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ScoresIdentity {
public:
    static constexpr const char* kFileName = "scores-identity.txt";
    static constexpr size_t kPlayerDigits = 32;
    static constexpr size_t kSecretDigits = 64;
    static constexpr size_t kRunDigits = 32;

    std::string player;
    std::string secret;
    // The chosen name, empty until the player chose one; `nameSent` once the service has it.
    std::string name;
    bool nameSent = false;
    bool consented = false;
    // The highest wave queued for the service, so that the same best is not queued twice.
    int queuedWave = 0;
    // The run the service started for the next ranked run, and the seed it derived.
    std::string run;
    uint64_t seed = 0;

    bool hasIdentity() const { return !player.empty() && !secret.empty(); }
    // The name the board shows: the chosen one, else the one made from the id.
    std::string shownName() const;

    static ScoresIdentity parse(const std::string& text);
    std::string text() const;
    // From the data folder (an empty record when there is none) and back, written whole.
    static ScoresIdentity load();
    bool save() const;

    // "TALVEX-ID-SECRET-CHECK": what moves the identity to another device.
    std::string exportCode() const;
    // Takes the identity of a code; false when the code is malformed or its check does not match.
    bool importCode(const std::string& code);

    static bool isHex(const std::string& text, size_t digits);
};
