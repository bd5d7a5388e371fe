// Stands in for an outside tool that writes into a counter's memory behind its back.
#pragma once

#include <cstdint>

#include "model/ShieldData.h"

class ShieldDataProbe {
public:
    static void pokeValue(ShieldData& s, int64_t v) { s.num = v; }
    static void pokeFirstCheck(ShieldData& s, uint64_t v) { s.checkA = v; }
    static void pokeSecondCheck(ShieldData& s, uint64_t v) { s.checkB = v; }
};
