/*
 * Wraps libsodium's randomness, hashing and constant-time compare for identities and runs; init
 * must succeed before the other methods are used.
 */
#include "PlayerKeys.h"

#include <sodium.h>

#include <vector>

namespace {

constexpr size_t kHashBytes = crypto_generichash_BYTES;

std::string hex(const unsigned char* data, size_t size) {
    // sodium_bin2hex also writes a terminating NUL, so the buffer is one longer than the digits
    // and pop_back drops it.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}

std::string hashHex(const std::string& text) {
    unsigned char out[kHashBytes];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       nullptr, 0);
    return hex(out, sizeof out);
}

}  // namespace

bool PlayerKeys::init() { return sodium_init() >= 0; }

std::string PlayerKeys::randomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    return hex(raw.data(), raw.size());
}

std::string PlayerKeys::secretHash(const std::string& secret) { return hashHex(secret); }

bool PlayerKeys::matches(const std::string& secret, const std::string& storedHash) {
    const std::string given = hashHex(secret);
    // sodium_memcmp reads given.size() bytes from both sides, so a shorter stored hash would be
    // read past its end.
    if (given.size() != storedHash.size()) return false;
    return sodium_memcmp(given.data(), storedHash.data(), given.size()) == 0;
}

uint64_t PlayerKeys::runSeed(const std::string& nonce, const std::string& playerId) {
    const std::string bound = nonce + "/" + playerId;
    unsigned char out[kHashBytes];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bound.data()), bound.size(),
                       nullptr, 0);
    uint64_t seed = 0;
    // The first eight hash bytes, highest first: six zero bytes, then 01 and 02, give 258.
    for (int i = 0; i < 8; ++i) seed = seed << 8 | out[i];
    return seed == 0 ? 1 : seed;
}

std::string PlayerKeys::logDigest(const std::string& bytes) { return hashHex(bytes); }
