#include "support/PlayScript.h"

#include <algorithm>
#include <cstdio>

namespace {

struct Point {
    double x, y;
};

constexpr Point kPlay{621, 1878};  // the menu's play, the HUD's start, the result scene's home
constexpr Point kSpawn{621, 435};
constexpr Point kFast{1142, 435};
constexpr Point kOneMore{441, 1104};  // the extra-chance offer's one-more button
constexpr Point kRateUsNo{421, 954};  // the menu's rate-us popup; nothing there in a battle
constexpr Point kUpgrades[6] = {{188.857, 130}, {361.714, 130}, {534.571, 130},
                                {707.429, 130}, {880.286, 130}, {1053.143, 130}};
constexpr double kSplash = 2.5;
constexpr double kHowToUp = 5.0;  // the battle is built and its how-to popup is up
constexpr double kSpeed = 12;     // the fast button held, speed mode on

constexpr int kLastBuyCycle = 9;
constexpr int kFirstUpgradeCycle = 8;
constexpr int kLastUpgradeCycle = 14;
constexpr int kBuyAgainCycle = 30;

std::string line(double t, const char* command, Point p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.3f %s %.3f %.3f\n", t, command, p.x, p.y);
    return buf;
}

std::string drag(double t, Point a, Point b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.3f drag %.3f %.3f %.3f %.3f 0.1\n", t, a.x, a.y, b.x, b.y);
    return buf;
}

Point cellCentre(int cell) { return {311.0 + 155.0 * (cell % 5), 794.0 + 155.0 * (cell / 5)}; }

}  // namespace

std::string PlayScript::text(double& end, int cycles) {
    std::string s = line(kSplash, "tap", kPlay);
    s += std::to_string(kHowToUp) + " back\n";
    double t = kHowToUp + 0.5;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        s += line(t, "tap", kRateUsNo);
        t += 0.1;
        if (cycle <= kLastBuyCycle || cycle >= kBuyAgainCycle) {
            for (int i = 0; i < 4; ++i, t += 0.1) s += line(t, "tap", kSpawn);
            for (int cell = 0; cell < 25; ++cell) {
                for (int next : {cell + 1, cell + 5}) {
                    if (next >= 25 || (next == cell + 1 && next % 5 == 0)) continue;
                    s += drag(t, cellCentre(cell), cellCentre(next));
                    t += 0.25;
                }
            }
        }
        const bool upgrades = cycle >= kFirstUpgradeCycle && cycle <= kLastUpgradeCycle;
        if (upgrades) {
            for (const Point& u : kUpgrades) s += line(t, "tap", u), t += 0.1;
        }
        s += line(t, "tap", kPlay);
        t += 0.2;
        s += line(t, "down", kFast);
        if (upgrades) s += line(t + 0.5, "tap", kUpgrades[cycle % 6]);
        // Spawning, then the walk of the last enemy; a wave is lost sooner than that.
        t += (std::min(cycle, 25) + 17.0) / kSpeed + 0.5;
        s += line(t, "up", kFast);
        s += line(t + 0.1, "tap", kOneMore);
        t += 3.0;  // the clear with its save and band, or the offer and the 1.5 s before play
    }
    end = t;
    return s;
}
