/*
 * Mixes the store digest before combining it with the run seed, then mixes again and keeps the
 * upper 32 bits.
 */
#include "engine/runlog/RunSeed.h"

namespace eng {

uint64_t RunSeed::mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint32_t RunSeed::gameplay(uint64_t runSeed, uint64_t storeDigest) {
    return static_cast<uint32_t>(mix(runSeed ^ mix(storeDigest)) >> 32);
}

}  // namespace eng
