/*
 * Builds the whole list once, in the constructor: one plate per row, title and description at the
 * left edge, status and wave progress at the right. Nothing refreshes it later, so a new unlock
 * shows only when another screen is built from fresh rows. The texts depend on the row alone,
 * which lets them be formed without a screen.
 */
#include "bridge/native/AchievementsScreen.h"

#include "bridge/native/ServiceClock.h"

namespace {

constexpr float kFirstRowTop = 1890;
constexpr float kRowHeight = 172;
constexpr float kRowGap = 12;
constexpr float kTitleFontSize = 48;
constexpr float kSmallFontSize = 34;
constexpr eng::Color3 kLockedPlate{226, 226, 226};
constexpr eng::Color3 kUnlockedPlate{206, 238, 208};
constexpr eng::Color3 kUnlockedTint{30, 120, 45};

}  // namespace

AchievementsScreen::AchievementsScreen(const std::vector<Row>& rows) : ServiceScreen(kTitle) {
    for (size_t i = 0; i < rows.size(); ++i) generateRow(rows[i], static_cast<int>(i));
}

std::string AchievementsScreen::statusText(const Row& row) {
    if (!row.unlocked) return kLockedText;
    if (!row.when) return kUnlockedText;
    return std::string(kUnlockedText) + " " + ServiceClock::dateText(*row.when);
}

std::string AchievementsScreen::progressText(const Row& row) {
    // The dice achievements carry target 0 and get an empty string, so generateRow adds no
    // progress label for them.
    if (row.target <= 0) return {};
    return "Wave " + std::to_string(row.reached) + " / " + std::to_string(row.target);
}

void AchievementsScreen::generateRow(const Row& row, int i) {
    // Row 0 spans 1890 down to 1730 and row 1 starts at 1718; the tenth row ends at 182.
    float top = kFirstRowTop - static_cast<float>(i) * kRowHeight;
    float bottom = top - kRowHeight + kRowGap;
    addPlate(kPanelLeft + kInset / 2, bottom, kPanelRight - kInset / 2, top,
             row.unlocked ? kUnlockedPlate : kLockedPlate);
    float left = kPanelLeft + kInset, right = kPanelRight - kInset;
    float upper = top - (kRowHeight - kRowGap) * 0.32f, lower = top - (kRowHeight - kRowGap) * 0.72f;
    addText(row.title, kTitleFontSize, {left, upper}, 0);
    addText(row.description, kSmallFontSize, {left, lower}, 0, kQuietText);
    addText(statusText(row), kSmallFontSize, {right, upper}, 1, row.unlocked ? kUnlockedTint : kQuietText);
    if (std::string progress = progressText(row); !progress.empty())
        addText(progress, kSmallFontSize, {right, lower}, 1, kQuietText);
}
