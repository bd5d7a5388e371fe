// The fast button at the right end of the button row and the speed label above it. The button acts
// while it is held, not on release: the per-frame check raises GameData's game speed the frame it is
// held during play and drops it back the frame it is let go. Its nodes go straight into the HUD (the
// button into its container), like WaveOverlay's, so the HUD's draw order and touch dispatch hold.
#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"

class FastButton {
public:
    // The game speed factors: normal, held, and held with the options' speed mode.
    static constexpr float kNormalSpeed = 1.0f;
    static constexpr float kFastSpeed = 4.0f;
    static constexpr float kSuperFastSpeed = 12.0f;

    // Adds the button to `menu` and the label to `hud`, both hidden until a wave shows them.
    // `superFast` tells whether the options' speed mode asks for the higher factor.
    FastButton(eng::ButtonMenu* menu, eng::Node* hud, std::function<bool()> superFast);

    // The label's text for a speed factor: "x" and the factor ("x1", "x4", "x12").
    static std::string fastText(float speed);

    // The per-frame check of the hold.
    void updateFast();

    eng::ImageButton* getFastBtn() const { return fastBtn; }
    eng::Label* getFastLabel() const { return fastLabel; }
    bool getIsFast() const { return isFast; }

private:
    void generateFastBtn(eng::ButtonMenu* menu, eng::Node* hud);
    // Held while the battle runs; a hold while it waits does not count.
    bool checkFastSelect() const;

    eng::ImageButton* fastBtn = nullptr;
    eng::Label* fastLabel = nullptr;
    std::function<bool()> superFast;
    bool isFast = false;
};
