// The player's identity with the scores service, as this device keeps it: the id and the secret the
// service issued at first use, the name the player chose (none until then), whether the player has
// agreed to send anything, and the seeds of its ranked runs. One file in the data folder, readable
// by its owner alone; the secret leaves it only for the service, or in the export code the player
// asks for to carry the identity to another device. Deleting the data folder deletes the identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ScoresIdentity {
public:
    static constexpr const char* kFileName = "scores-identity.txt";
    static constexpr size_t kPlayerDigits = 32;
    static constexpr size_t kSecretDigits = 64;
    static constexpr size_t kRunDigits = 32;
    // Ranked runs remembered once begun, so that a later best finds the run it was.
    static constexpr size_t kMaxStarted = 16;

    // A ranked run's seed: issued by the service with its run id, or derived offline from the id and
    // a counter (then `run` is empty).
    struct RankedRun {
        std::string run;
        uint64_t counter = 0;
        uint64_t seed = 0;
        bool isSet() const { return seed != 0; }
        bool operator==(const RankedRun&) const = default;
    };

    std::string player;
    std::string secret;
    // The chosen name, empty until the player chose one; `nameSent` once the service has it.
    std::string name;
    bool nameSent = false;
    bool consented = false;
    // The highest wave queued for the service, so that the same best is not queued twice.
    int queuedWave = 0;
    // The seed waiting for the next run, the runs begun with one (oldest first), and the highest
    // offline counter used, which only grows.
    RankedRun next;
    std::vector<RankedRun> started;
    uint64_t offlineCounter = 0;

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

    // The next run has begun: it joins the runs begun, the oldest of which may go.
    void nextBegan();
    // The ranked run whose seed is `seed`; null when none is known.
    const RankedRun* runOfSeed(uint64_t seed) const;

    static bool isHex(const std::string& text, size_t digits);
};
