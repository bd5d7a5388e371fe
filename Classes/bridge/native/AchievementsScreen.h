// The stand-in's achievements screen: the ten catalogue entries in index order, each with its title
// and description, whether it is unlocked and on what date, and for the wave achievements the highest
// wave reached against the one that unlocks them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/native/ServiceScreen.h"

class AchievementsScreen : public ServiceScreen {
public:
    struct Row {
        std::string title;
        std::string description;
        bool unlocked = false;
        std::optional<int64_t> when;  // none for an unlock kept from before the dates
        int target = 0;               // the wave that unlocks it; 0 for the dice achievements
        int reached = 0;
    };

    static constexpr const char* kTitle = "Achievements";
    static constexpr const char* kLockedText = "Locked";
    static constexpr const char* kUnlockedText = "Unlocked";

    explicit AchievementsScreen(const std::vector<Row>& rows);
    std::string className() const override { return "AchievementsScreen"; }

    // "Unlocked 2027-01-02", "Unlocked" or "Locked"; and "Wave 7 / 10" for a wave achievement.
    static std::string statusText(const Row& row);
    static std::string progressText(const Row& row);

private:
    void generateRow(const Row& row, int i);
};
