// One entry of the achievement catalogue: the game's own name of the achievement, its short title and
// its one-line description. A plain value, copied member-wise.
#pragma once

#include <string>

class AchievementPopupData {
public:
    AchievementPopupData() = default;
    AchievementPopupData(std::string name, std::string title, std::string description)
        : name(std::move(name)), title(std::move(title)), description(std::move(description)) {}

    std::string name;
    std::string title;
    std::string description;

    bool operator==(const AchievementPopupData&) const = default;
};
