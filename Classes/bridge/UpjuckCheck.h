// The two rules that unlock achievements: waves reached (indexes 0..3) and a board with 20 dice of
// one colour (indexes 4..9, one per colour). Each unlock is its own call to the game service, and
// unlocks are sent again every time a rule holds; the service ignores repeats.
//
// The board is a layer above the bridge, so it hands over its dice counted per colour.
#pragma once

#include <array>

#include "model/TransUtils.h"

class UpjuckCheck {
public:
    using ColourCounts = std::array<int, TransUtils::kColorCount>;

    // Waves whose passing unlocks achievements 0..3: stage > 9, > 49, > 99, > 199.
    static constexpr int kWaveThresholds[4] = {9, 49, 99, 199};
    static constexpr int kSameColourDice = 20;
    static constexpr int kFirstDiceAchievement = 4;

    static void scoreUpjuckCheck(int stage);
    // `counts`: the dice on the board of each colour.
    static void diceUpjuckCheck(const ColourCounts& counts);
};
