/*
 * Lays out this device's bests from a list ordered oldest first, so the last element is the large
 * one at the top and the rest are walked backwards below it. Tabs and watch buttons do not depend
 * on that list and are made even when it is empty. Positions are fixed, and the run logs are only
 * measured while building; a log is read when its button is pressed.
 */
#include "bridge/native/LeaderboardScreen.h"

#include "bridge/ReplayWatch.h"
#include "bridge/native/ServiceClock.h"
#include "store/UserData.h"

namespace {

constexpr float kHeadingFontSize = 44;
constexpr float kBestFontSize = 120;
constexpr float kDateFontSize = 40;
constexpr float kBestHeadingY = 1700;
constexpr float kBestY = 1560;
constexpr float kBestDateY = 1440;
constexpr float kEarlierHeadingY = 1300;
constexpr float kFirstEarlierY = 1190;
constexpr float kEarlierRowHeight = 112;
constexpr float kEarlierFontSize = 48;
constexpr eng::Color3 kRowPlate = ServiceScreen::kLightPlate;
constexpr float kWatchY = 230;
constexpr float kWatchHeight = 120;
constexpr float kWatchGap = 40;

// An empty log counts as none, and so does a store that does not open. The close is called in both
// cases.
bool hasLog(RunLogTable::Slot slot) {
    UserData* store = UserData::getInstance();
    sqlite3* db = store->sqlistOpen();
    const bool has = db != nullptr && RunLogTable::size(db, slot) > 0;
    store->sqlistClose(db);
    return has;
}

}  // namespace

LeaderboardScreen::LeaderboardScreen(const std::vector<ServiceRecord::Best>& bests,
                                     std::function<void()> openGlobal)
    : ServiceScreen(kTitle) {
    // Before the empty check, so a device without a best can still reach the global tab and watch
    // its last run.
    generateTabs(std::move(openGlobal));
    generateWatch();
    if (bests.empty()) {
        addText(kNoBestText, kHeadingFontSize, {(kPanelLeft + kPanelRight) / 2, kBestY}, 0.5f, kQuietText);
        return;
    }
    generateBest(bests.back());
    generateEarlier(bests);
}

std::string LeaderboardScreen::waveText(const ServiceRecord::Best& best) {
    return "Wave " + std::to_string(best.wave);
}

std::string LeaderboardScreen::dateText(const ServiceRecord::Best& best) {
    // An empty string stands for a best without a date; the callers then add no label.
    return best.when ? ServiceClock::dateText(*best.when) : std::string();
}

void LeaderboardScreen::generateTabs(std::function<void()> openGlobal) {
    if (!openGlobal) {
        // With no global list to open, the strip has one tab and an empty callback.
        addTabs({kDeviceTab}, 0, {});
        return;
    }
    addTabs({kDeviceTab, kGlobalTab}, 0, [openGlobal = std::move(openGlobal)](size_t) { openGlobal(); });
}

void LeaderboardScreen::generateBest(const ServiceRecord::Best& best) {
    float centre = (kPanelLeft + kPanelRight) / 2;
    addText(kBestHeading, kHeadingFontSize, {centre, kBestHeadingY}, 0.5f, kQuietText);
    addText(waveText(best), kBestFontSize, {centre, kBestY}, 0.5f);
    if (std::string date = dateText(best); !date.empty())
        addText(date, kDateFontSize, {centre, kBestDateY}, 0.5f, kQuietText);
}

void LeaderboardScreen::generateEarlier(const std::vector<ServiceRecord::Best>& bests) {
    // Also keeps the loop's start valid: stepping one past rbegin needs at least one element.
    if (bests.size() < 2) return;
    float left = kPanelLeft + kInset, right = kPanelRight - kInset;
    addText(kEarlierHeading, kHeadingFontSize, {left, kEarlierHeadingY}, 0, kQuietText);
    int shown = 0;
    // Starts at the second newest, since the newest is already shown large. With waves 5, 9 and 14
    // stored, the rows read 9, then 5.
    for (auto it = bests.rbegin() + 1; it != bests.rend() && shown < kEarlierShown; ++it, ++shown) {
        // The eighth row is centred at 406 and its plate ends at 356, above the watch buttons,
        // whose top is at 290.
        float y = kFirstEarlierY - static_cast<float>(shown) * kEarlierRowHeight;
        addPlate(left, y - kEarlierRowHeight / 2 + 6, right, y + kEarlierRowHeight / 2 - 6, kRowPlate);
        addText(waveText(*it), kEarlierFontSize, {left + kInset / 2, y}, 0);
        if (std::string date = dateText(*it); !date.empty())
            addText(date, kDateFontSize, {right - kInset / 2, y}, 1, kQuietText);
    }
}

void LeaderboardScreen::generateWatch() {
    // Half the inner width less the gap. generateWatchBtn works out the same width for itself, so
    // the two formulas must change together. Each button has a fixed place: when the best run has
    // no log, the other stays on the right.
    const float width = (kPanelRight - kPanelLeft - 2 * kInset - kWatchGap) / 2;
    generateWatchBtn(RunLogTable::kBest, kWatchBestText, kBestRunTitle, kPanelLeft + kInset);
    generateWatchBtn(RunLogTable::kLastFinished, kWatchLastText, kLastRunTitle,
                     kPanelLeft + kInset + width + kWatchGap);
}

// A button, when the store keeps the run's log and a watch can open.
void LeaderboardScreen::generateWatchBtn(RunLogTable::Slot slot, const char* text, const char* title,
                                         float left) {
    // canWatch is asked first, so the store is not opened when no watch could start.
    if (!ReplayWatch::canWatch() || !hasLog(slot)) return;
    const float width = (kPanelRight - kPanelLeft - 2 * kInset - kWatchGap) / 2;
    addTextButton(
        text, left, kWatchY - kWatchHeight / 2, left + width, kWatchY + kWatchHeight / 2,
        [slot, title] { ReplayWatch::watchRunLog(UserData::getInstance()->readRunLog(slot), title); });
}
