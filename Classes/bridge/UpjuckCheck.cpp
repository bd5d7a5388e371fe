#include "bridge/UpjuckCheck.h"

#include <array>

#include "battle/Board.h"
#include "battle/DiceTower.h"
#include "bridge/GSCommunicator.h"

void UpjuckCheck::scoreUpjuckCheck(int stage) {
    for (int i = 0; i < 4; ++i) {
        if (stage > kWaveThresholds[i]) GSCommunicator::unLockAchievements(i);
    }
}

void UpjuckCheck::diceUpjuckCheck(Board* board) {
    if (board == nullptr) return;
    std::array<int, kColourCount> counts{};
    for (DiceTower* die : *board->getDices()) {
        // A die merged away waits in the list for the board's clean-up; it is no longer on the board.
        if (die->getIsIgnore()) continue;
        int colour = die->getColorIndex();
        if (colour >= 0 && colour < kColourCount) ++counts[static_cast<size_t>(colour)];
    }
    for (int c = 0; c < kColourCount; ++c) {
        if (counts[static_cast<size_t>(c)] >= kSameColourDice) {
            GSCommunicator::unLockAchievements(kFirstDiceAchievement + c);
            return;
        }
    }
}
