// The two rules that unlock achievements: waves reached (indexes 0..3) and a board with 20 dice of
// one colour (indexes 4..9, one per colour). Each unlock is its own call to the game service, and
// unlocks are sent again every time a rule holds; the service ignores repeats.
#pragma once

class Board;

class UpjuckCheck {
public:
    // Waves whose passing unlocks achievements 0..3: stage > 9, > 49, > 99, > 199.
    static constexpr int kWaveThresholds[4] = {9, 49, 99, 199};
    static constexpr int kSameColourDice = 20;
    static constexpr int kFirstDiceAchievement = 4;
    static constexpr int kColourCount = 6;

    static void scoreUpjuckCheck(int stage);
    static void diceUpjuckCheck(Board* board);
};
