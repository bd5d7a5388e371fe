// The one process-wide random generator (MT19937). Seeded once from the random device unless a seed
// is set first (the headless driver's --seed), so scripted runs are repeatable.
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    static void seed(uint32_t s);
    // Uniform whole number in [lo, hi], both ends included.
    static int intIn(int lo, int hi);
    // Uniform float in [lo, hi).
    static float floatIn(float lo, float hi);
};

}  // namespace eng
