#include "model/ShieldData.h"

namespace {

// Mixing constants of a 64-bit finaliser: every bit of the input reaches every bit of the output, so a
// change of the value alone, or of one check word alone, is noticed.
constexpr uint64_t kMixA = 0xbf58476d1ce4e5b9ULL;
constexpr uint64_t kMixB = 0x94d049bb133111ebULL;
// Two different keys keep the check words from being the same function of the value.
constexpr uint64_t kKeyA = 0x6a09e667f3bcc908ULL;
constexpr uint64_t kKeyB = 0xbb67ae8584caa73bULL;

uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= kMixA;
    x ^= x >> 27;
    x *= kMixB;
    x ^= x >> 31;
    return x;
}

}  // namespace

uint64_t ShieldData::firstCheck(int64_t v) { return mix(static_cast<uint64_t>(v) ^ kKeyA); }

uint64_t ShieldData::secondCheck(int64_t v) { return ~mix(static_cast<uint64_t>(v) + kKeyB); }

void ShieldData::initNum(int64_t v) {
    num = v;
    checkA = firstCheck(v);
    checkB = secondCheck(v);
}

void ShieldData::renewNum(int64_t v) { initNum(isCanRenew() ? v : 0); }

void ShieldData::sumNum(int64_t d) {
    // Unsigned addition wraps instead of overflowing; converting back is modular in C++20.
    renewNum(static_cast<int64_t>(static_cast<uint64_t>(num) + static_cast<uint64_t>(d)));
}

bool ShieldData::isCanRenew() const { return checkA == firstCheck(num) && checkB == secondCheck(num); }
