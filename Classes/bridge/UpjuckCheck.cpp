/*
 * Turns a wave number or per-colour dice counts into achievement unlocks sent through
 * GSCommunicator.
 */
#include "bridge/UpjuckCheck.h"

#include "bridge/GSCommunicator.h"

void UpjuckCheck::scoreUpjuckCheck(int stage) {
    for (int i = 0; i < 4; ++i) {
        // Strictly greater: stage 50 unlocks 0 and 1, stage 49 only 0.
        if (stage > kWaveThresholds[i]) GSCommunicator::unLockAchievements(i);
    }
}

void UpjuckCheck::diceUpjuckCheck(const ColourCounts& counts) {
    for (int c = 0; c < TransUtils::kColorCount; ++c) {
        if (counts[static_cast<size_t>(c)] >= kSameColourDice) {
            GSCommunicator::unLockAchievements(kFirstDiceAchievement + c);
            // The lowest qualifying colour ends the check, so a call sends at most one unlock.
            return;
        }
    }
}
