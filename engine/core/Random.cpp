/*
 * Holds one pair of generators for the process and draws whole numbers, floats and text states
 * from it. Draws and state calls reach the pair through generators(), which seeds both streams
 * from the random device if nothing has seeded them yet. Seeding both and swapping go straight to
 * storage(), since they replace the whole pair anyway.
 */
#include "engine/core/Random.h"

#include <random>
#include <sstream>

namespace eng {

namespace {

// Mixed into the run's seed for the cosmetic stream, so the two never start in the same state.
constexpr uint32_t kCosmeticSalt = 0x636f736du;

using Generators = Random::Streams;

void seedBoth(Generators& g, uint32_t s) {
    g.gameplay.seed(s);
    std::seed_seq derived{s, kCosmeticSalt};
    g.cosmetic.seed(derived);
    g.seeded = true;
}

Generators& storage() {
    static Generators g;
    return g;
}

Generators& generators() {
    Generators& g = storage();
    if (!g.seeded) seedBoth(g, std::random_device{}());
    return g;
}

int intFrom(std::mt19937& engine, int lo, int hi) {
    // The distribution needs lo <= hi, so intIn(5, 2) draws from 2 to 5.
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine);
}

float floatFrom(std::mt19937& engine, float lo, float hi) {
    // An empty or reversed range, or a NaN end, gives lo without a draw, so the stream does not
    // advance.
    if (!(hi > lo)) return lo;
    float v = std::uniform_real_distribution<float>(lo, hi)(engine);
    // The distribution may round up to hi; the range is half-open.
    return v < hi ? v : lo;
}

}  // namespace

void Random::seed(uint32_t s) { seedBoth(storage(), s); }

void Random::swapStreams(Streams& other) { std::swap(storage(), other); }

// Going through generators() sets the seeded flag first; with it unset, the next draw would reseed
// both streams and lose s.
void Random::seedGameplay(uint32_t s) { generators().gameplay.seed(s); }

namespace {

std::string stateOf(const std::mt19937& engine) {
    std::ostringstream out;
    out << engine;
    return out.str();
}

bool restore(std::mt19937& engine, const std::string& state) {
    std::istringstream in(state);
    // Parsed into a separate engine, so text that fails halfway leaves the live one untouched.
    std::mt19937 read;
    in >> read;
    // The whole text and nothing more: 624 words and the position.
    if (in.fail() || !(in >> std::ws).eof()) return false;
    engine = read;
    return true;
}

}  // namespace

std::string Random::gameplayState() { return stateOf(generators().gameplay); }

bool Random::restoreGameplay(const std::string& state) { return restore(generators().gameplay, state); }

std::string Random::cosmeticState() { return stateOf(generators().cosmetic); }

bool Random::restoreCosmetic(const std::string& state) { return restore(generators().cosmetic, state); }

std::string Random::gameplayStateFor(uint32_t s) {
    std::ostringstream out;
    out << std::mt19937(s);
    return out.str();
}

int Random::intIn(int lo, int hi) { return intFrom(generators().gameplay, lo, hi); }
float Random::floatIn(float lo, float hi) { return floatFrom(generators().gameplay, lo, hi); }
int Random::cosmeticIntIn(int lo, int hi) { return intFrom(generators().cosmetic, lo, hi); }
float Random::cosmeticFloatIn(float lo, float hi) { return floatFrom(generators().cosmetic, lo, hi); }

}  // namespace eng
