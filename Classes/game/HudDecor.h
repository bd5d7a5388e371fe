// What the HUD's parts (GameUiLayer, HudLabels, SpawnButton, FastButton, PauseControl) share: the
// height of the button row under the board, the play images that the start and pause buttons both
// show, the play states they test, and the few ways they make and animate their nodes.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "game/ButtonImages.h"

class HudDecor {
public:
    // The row of the spawn, mini start and fast buttons.
    static constexpr float kButtonRowY = 435;
    static constexpr ButtonImages kPlayImages{"texture/ui/playbtn.png", "texture/ui/playbtn_s.png"};

    // A label of the game's typeface in `colour`.
    static eng::Label* makeLabel(const std::string& text, float size, eng::Color3 colour);
    // Stops what `n` was doing and runs `a`, so a new fade never fights an old one.
    static void restart(eng::Node* n, eng::ActionPtr a);
};
