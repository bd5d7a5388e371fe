// The stand-in's leaderboard screen: this device's best wave with the date it was reached, and the
// earlier bests below it, newest first. The tab strip names the list shown, so that the global list
// of the online scores service can stand beside it as a second tab. At the foot, a button to watch the
// best run and one to watch the last finished run (ReplayWatch), each only when the store keeps its
// log and a watch can open.
#pragma once

#include <functional>
#include <vector>

#include "bridge/native/ServiceRecord.h"
#include "bridge/native/ServiceScreen.h"
#include "store/RunLogTable.h"

class LeaderboardScreen : public ServiceScreen {
public:
    static constexpr const char* kTitle = "Leaderboard";
    static constexpr const char* kDeviceTab = "This device";
    static constexpr const char* kGlobalTab = "Global";
    static constexpr const char* kBestHeading = "Best wave";
    static constexpr const char* kEarlierHeading = "Earlier bests";
    static constexpr const char* kNoBestText = "No best wave yet";
    static constexpr const char* kWatchBestText = "Watch best run";
    static constexpr const char* kWatchLastText = "Watch last run";
    // The heads of the watch, naming the run it plays.
    static constexpr const char* kBestRunTitle = "Best run";
    static constexpr const char* kLastRunTitle = "Last run";
    // Earlier bests past this many are not listed.
    static constexpr int kEarlierShown = 8;

    // `bests`: oldest first, as the service keeps them. `openGlobal`, when given, is what the global
    // tab beside this device's does (there is one only with a scores service).
    explicit LeaderboardScreen(const std::vector<ServiceRecord::Best>& bests,
                               std::function<void()> openGlobal = {});
    std::string className() const override { return "LeaderboardScreen"; }

    // "Wave 25", and beside it the date when there is one.
    static std::string waveText(const ServiceRecord::Best& best);
    static std::string dateText(const ServiceRecord::Best& best);

private:
    void generateTabs(std::function<void()> openGlobal);
    void generateBest(const ServiceRecord::Best& best);
    void generateEarlier(const std::vector<ServiceRecord::Best>& bests);
    void generateWatch();
    void generateWatchBtn(RunLogTable::Slot slot, const char* text, const char* title, float left);
};
