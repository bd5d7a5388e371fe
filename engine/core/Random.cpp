/*
 * Both draws go through engine(), which seeds the shared generator at the first draw unless seed()
 * ran earlier.
 */
#include "engine/core/Random.h"

#include <random>

namespace eng {

namespace {

struct Generator {
    std::mt19937 engine;
    bool seeded = false;
};

Generator& generator() {
    static Generator g;
    return g;
}

std::mt19937& engine() {
    Generator& g = generator();
    if (!g.seeded) {
        g.engine.seed(std::random_device{}());
        g.seeded = true;
    }
    return g.engine;
}

}  // namespace

void Random::seed(uint32_t s) {
    generator().engine.seed(s);
    generator().seeded = true;
}

int Random::intIn(int lo, int hi) {
    // The distribution requires lo <= hi, so intIn(6, 1) draws from 1 to 6.
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

float Random::floatIn(float lo, float hi) {
    // Written as a negation so that NaN bounds also return here, before the distribution sees
    // them.
    if (!(hi > lo)) return lo;
    float v = std::uniform_real_distribution<float>(lo, hi)(engine());
    // The distribution may round up to hi; the range is half-open.
    return v < hi ? v : lo;
}

}  // namespace eng
