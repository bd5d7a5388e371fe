/*
 * Shows one of two things, settled when the screen is built: the consent text with its button, or
 * a board that starts as a loading line and is filled in when the service answers. The screen
 * never changes its own period or consent state; a tab, a period button or the agree button calls
 * a route that puts a new screen in its place. Rows are laid out downwards, each step handing the
 * next the y where it ended.
 */
#include "bridge/native/GlobalBoardScreen.h"

#include "bridge/ReplayWatch.h"
#include "bridge/native/LeaderboardScreen.h"

namespace {

constexpr float kTextSize = 44;
constexpr float kLineHeight = 66;
constexpr float kConsentTop = 1680;
constexpr float kButtonHeight = 120;
constexpr float kPeriodHeight = 90;
constexpr float kPeriodWidth = 300;
constexpr float kGap = 30;
constexpr float kRowHeight = 88;
constexpr float kRowFontSize = 42;
constexpr float kRankWidth = 130;
constexpr float kStatusY = 1300;
constexpr eng::Color3 kOwnPlate{196, 214, 236};
constexpr float kWatchWidth = 190;

}  // namespace

const std::vector<std::string>& GlobalBoardScreen::consentLines() {
    static const std::vector<std::string> lines = {
        "The global board lists runs that the scores",
        "service replayed itself and found true.",
        "",
        "Taking part sends the service:",
        "- the log of each best run: how it started,",
        "  every frame and every touch;",
        "- an identity made for this device;",
        "- the name you choose (until then, one",
        "  made from the identity).",
        "",
        "Nothing is sent until you agree.",
    };
    return lines;
}

GlobalBoardScreen::GlobalBoardScreen(Routes routes, Period period)
    : ServiceScreen(LeaderboardScreen::kTitle), routes_(std::move(routes)), period_(period) {
    // The tab's callback holds its own copy of the route, not a pointer to this screen, which the
    // route replaces.
    auto device = routes_.device;
    const float top = addTabs({LeaderboardScreen::kDeviceTab, LeaderboardScreen::kGlobalTab}, 1,
                              [device](size_t) { device(); });
    ScoresClient& scores = ScoresClient::get();
    // Without consent the constructor ends here, before any board is asked for.
    if (!scores.consented()) {
        generateConsent();
        return;
    }
    // The rows start 150 below the tabs: a gap of 30, the 90 high period buttons and another gap
    // of 30.
    listTop_ = generatePeriods(top - kGap) - kGap;
    const float centre = (kPanelLeft + kPanelRight) / 2;
    waiting_ = addText(kLoadingText, kTextSize, {centre, kStatusY}, 0.5f, kQuietText);
    // The reference keeps the screen alive until the answer comes, even if it has been closed
    // meanwhile; a closed screen has no parent, and the answer is then dropped.
    eng::RefPtr<GlobalBoardScreen> self(this);
    scores.fetchBoard(period_, [self](const ScoresClient::Board& board) {
        if (self->parent() != nullptr) self->showBoard(board);
    });
}

void GlobalBoardScreen::generateConsent() {
    const float left = kPanelLeft + kInset, right = kPanelRight - kInset;
    float y = kConsentTop;
    for (const std::string& line : consentLines()) {
        // An empty line adds no label but still takes its 66 of height. The eleven lines bring y
        // from 1680 to 954, so the button's top is at 924.
        if (!line.empty()) addText(line, kTextSize, {left, y}, 0);
        y -= kLineHeight;
    }
    y -= kGap;
    auto global = routes_.global;
    const Period period = period_;
    addTextButton(kAgreeText, left, y - kButtonHeight, right, y, [global, period] {
        // Agreeing comes first: the screen opened by the route checks consent as it is built and
        // would ask again otherwise.
        ScoresClient::get().agree();
        global(period);
    });
}

float GlobalBoardScreen::generatePeriods(float top) {
    const std::pair<const char*, Period> periods[] = {{kAllTimeText, Period::All}, {kWeekText, Period::Week}};
    float left = kPanelLeft + kInset;
    for (const auto& [text, period] : periods) {
        const bool on = period == period_;
        const float right = left + kPeriodWidth;
        addPlate(left, top - kPeriodHeight, right, top, on ? kDarkPlate : kLightPlate);
        addText(text, kRowFontSize, {(left + right) / 2, top - kPeriodHeight / 2}, 0.5f,
                on ? eng::kWhite : kQuietText);
        // The period already shown gets no tap area, so pressing it does not fetch the board
        // again.
        if (!on) {
            auto global = routes_.global;
            addTapArea(left, top - kPeriodHeight, right, top, [global, p = period] { global(p); });
        }
        left = right + kGap;
    }
    return top - kPeriodHeight;
}

void GlobalBoardScreen::showBoard(const ScoresClient::Board& board) {
    if (waiting_ != nullptr) waiting_->removeFromParent();
    // Cleared because the label may be gone once it has left its parent.
    waiting_ = nullptr;
    const float centre = (kPanelLeft + kPanelRight) / 2;
    // Checked before the empty list, so that a failed fetch is not reported as a board without
    // runs.
    if (!board.error.empty()) {
        addText(kUnreachableText, kTextSize, {centre, kStatusY}, 0.5f, kQuietText);
        return;
    }
    if (board.top.empty()) {
        addText(kEmptyText, kTextSize, {centre, kStatusY}, 0.5f, kQuietText);
        return;
    }
    // The player's place follows wherever the top rows end: a gap of 30, a heading one row high,
    // then the entries around the player.
    float y = generateRows(board.top, listTop_) - kGap;
    addText(kYourPlaceHeading, kTextSize, {kPanelLeft + kInset, y - kRowHeight / 2}, 0, kQuietText);
    y -= kRowHeight;
    // Rank 0 means the player has no entry on this board.
    if (board.rank == 0) {
        addText(kNoPlaceText, kRowFontSize, {kPanelLeft + kInset, y - kRowHeight / 2}, 0);
        return;
    }
    generateRows(board.around, y);
}

float GlobalBoardScreen::generateRows(const std::vector<ScoresClient::Entry>& entries, float top) {
    const float left = kPanelLeft + kInset, right = kPanelRight - kInset;
    const std::string& me = ScoresClient::get().identity().player;
    float y = top;
    for (const ScoresClient::Entry& e : entries) {
        // A row that would cross the panel's bottom ends the list, so the remaining entries are
        // left out.
        if (y - kRowHeight < kPanelBottom) break;
        const float mid = y - kRowHeight / 2;
        // The plate is 6 short of its row at top and bottom: 76 high, with 12 between neighbours.
        addPlate(left, y - kRowHeight + 6, right, y - 6, e.player == me ? kOwnPlate : kLightPlate);
        addText(rankText(e), kRowFontSize, {left + kInset / 2, mid}, 0);
        addText(e.name, kRowFontSize, {left + kRankWidth, mid}, 0);
        float waveRight = right - kInset / 2;
        if (ReplayWatch::canWatch()) {
            generateWatchBtn(e, right - kWatchWidth, y - kRowHeight + 6, right, y - 6);
            // The wave text moves left to make room for the button.
            waveRight = right - kWatchWidth - kInset / 2;
        }
        addText(waveText(e), kRowFontSize, {waveRight, mid}, 1);
        y -= kRowHeight;
    }
    return y;
}

// The log comes from the service when the button is pressed; a watch opens on it if it arrives.
void GlobalBoardScreen::generateWatchBtn(const ScoresClient::Entry& e, float left, float bottom, float right,
                                         float top) {
    // Copied out of the entry, because the button is pressed long after the board passed to
    // showBoard is done with. If the fetch fails, the press opens nothing.
    const std::string run = e.run, title = watchTitle(e);
    addTextButton(kWatchText, left, bottom, right, top, [run, title] {
        ScoresClient::get().fetchLog(run, [title](bool ok, const std::string& log) {
            if (ok) ReplayWatch::watchRunLog(log, title);
        });
    });
}
