// The leaderboard's global tab: the scores service's board of runs it replayed itself. Until the
// player has agreed to send anything it says what taking part sends and asks, once; after that it
// shows the best runs of all time or of this week, the player's own rank with the entries around it,
// the player's own entries marked, and "Watch" on each entry where watching is offered: the run's log
// is fetched from the service and played (ReplayWatch). The board is read when the screen opens; an answer
// that comes after the screen has closed changes nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bridge/native/ServiceScreen.h"
#include "bridge/scores/ScoresClient.h"

class GlobalBoardScreen : public ServiceScreen {
public:
    using Period = ScoresClient::Period;
    // Where the tabs lead: this device's list, or this screen again for another period.
    struct Routes {
        std::function<void()> device;
        std::function<void(Period)> global;
    };

    static constexpr const char* kAgreeText = "Agree and take part";
    static constexpr const char* kLoadingText = "Loading...";
    static constexpr const char* kUnreachableText = "The scores service cannot be reached";
    static constexpr const char* kEmptyText = "No verified runs yet";
    static constexpr const char* kAllTimeText = "All time";
    static constexpr const char* kWeekText = "This week";
    static constexpr const char* kYourPlaceHeading = "Your place";
    static constexpr const char* kNoPlaceText = "None of your runs is on this board yet";
    static constexpr const char* kWatchText = "Watch";

    GlobalBoardScreen(Routes routes, Period period);
    std::string className() const override { return "GlobalBoardScreen"; }

    // "#3", "Dice Lord", "Wave 25": the three texts of an entry's row.
    static std::string rankText(const ScoresClient::Entry& e) { return "#" + std::to_string(e.rank); }
    static std::string waveText(const ScoresClient::Entry& e) { return "Wave " + std::to_string(e.wave); }
    // The head of the watch of an entry's run: "Ann, wave 25".
    static std::string watchTitle(const ScoresClient::Entry& e) {
        return e.name + ", wave " + std::to_string(e.wave);
    }
    // What the consent screen says is sent, one line each.
    static const std::vector<std::string>& consentLines();

private:
    void generateConsent();
    // The period buttons under `top`; their bottom.
    float generatePeriods(float top);
    void showBoard(const ScoresClient::Board& board);
    float generateRows(const std::vector<ScoresClient::Entry>& entries, float top);
    void generateWatchBtn(const ScoresClient::Entry& e, float left, float bottom, float right, float top);

    Routes routes_;
    Period period_;
    eng::Label* waiting_ = nullptr;
    float listTop_ = 0;
};
