// The service's cryptography, all of it libsodium's: random player ids, secrets and run nonces; a
// secret kept only as its hash and compared in constant time; the seed a nonce gives a run, bound to
// the player it was issued to; the digest that tells one log from another.
#pragma once

#include <cstdint>
#include <string>

class PlayerKeys {
public:
    // False when libsodium cannot start (no entropy): the service must not run then.
    static bool init();
    // `bytes` random bytes, as lowercase hex.
    static std::string randomHex(size_t bytes);
    static std::string secretHash(const std::string& secret);
    // Constant time in the hash's length; false for hashes of different lengths.
    static bool matches(const std::string& secret, const std::string& storedHash);
    // Never 0: the run log keeps 0 for "no seed from outside".
    static uint64_t runSeed(const std::string& nonce, const std::string& playerId);
    static std::string logDigest(const std::string& bytes);
};
