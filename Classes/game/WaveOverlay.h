// The overlays the HUD lays across the middle of the screen when a wave ends: the "Wave Clear" band
// with its save note, and the extra-chance offer on the same dark strip. Stateless, like SceneDecor:
// each call builds its nodes straight into the HUD, so they take part in the HUD's draw order and touch
// dispatch as its own children, and they remove themselves when they are done.
#pragma once

#include <functional>

#include "engine/Engine.h"

class WaveOverlay {
public:
    // Local depths in the HUD: the strip and the offer's buttons, and the band's texts above them.
    static constexpr int kBandDepth = 9;
    static constexpr int kTextDepth = 10;

    // Fades the band and its texts in over `t`, waits a moment, calls `unlock` and fades out over `t`.
    static void showWaveClear(eng::Node* hud, float t, std::function<void()> unlock);
    // Dims the strip and offers one more try. The buttons take touches once their fade-in is over;
    // the first press of either disables both, so exactly one of `yes` and `no` runs.
    static void showOneMore(eng::Node* hud, std::function<void()> yes, std::function<void()> no);

private:
    // The transparent black strip across the middle of the screen, added to `hud`.
    static eng::Sprite* makeBand(eng::Node* hud);
};
