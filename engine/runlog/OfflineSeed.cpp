#include "engine/runlog/OfflineSeed.h"

#include <string>

#include "engine/runlog/Checksum.h"

namespace eng {

namespace {

constexpr std::string_view kDomain = "talvex-offline/";

// FNV's low bits mix poorly; the finaliser spreads every input bit over the seed.
uint64_t finalise(uint64_t x) {
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

uint64_t OfflineSeed::derive(std::string_view playerId, uint64_t counter) {
    uint64_t h = fnv1a64(kDomain);
    h = fnv1a64(playerId, h);
    h = fnv1a64("/", h);
    h = fnv1a64(std::to_string(counter), h);
    const uint64_t seed = finalise(h);
    return seed == 0 ? 1 : seed;
}

}  // namespace eng
