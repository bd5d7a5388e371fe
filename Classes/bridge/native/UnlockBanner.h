// The short banner a first unlock shows during play: "Achievement unlocked" and the achievement's
// title on a dark plate across the top strip of the screen, where no button and no die stand, for a
// few seconds. Unlocks that come together show one after another. It takes no touch.
#pragma once

#include <string>

#include "engine/Engine.h"

class UnlockBanner : public eng::Node {
public:
    static constexpr const char* kHeading = "Achievement unlocked";
    static constexpr float kShowSeconds = 2.5f;
    static constexpr float kFadeSeconds = 0.3f;
    // Above the battle's top strip and every scene overlay, below the service screens.
    static constexpr float kGlobalOrder = 33;
    // The plate, in design units: the strip above the top buttons.
    static constexpr float kBottom = 2030;
    static constexpr float kTop = 2200;

    // Shows a banner in the running scene, after those still waiting.
    static void show(const std::string& title);

    UnlockBanner(const std::string& title, float delay);
    std::string className() const override { return "UnlockBanner"; }

private:
    void generateBanner(const std::string& title);
};
