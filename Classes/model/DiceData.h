// What the saved run remembers of one board cell: whether a die stands there, its colour index and its
// pip count (1 to 7). When isExist is false the other two carry no meaning.
#pragma once

#include <cstdint>

class DiceData {
public:
    DiceData() = default;
    DiceData(bool exist, int32_t color, int32_t pips) : isExist(exist), colorType(color), level(pips) {}

    bool isExist = false;
    int32_t colorType = 0;
    int32_t level = 0;
};
