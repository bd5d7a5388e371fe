// The texts the HUD shows about the run: the wave number and the best wave between waves, and the
// wave's progress (enemies cleared of enemies sent) during one. The wave and progress labels share one
// place under the banner; the HUD fades one in as the other goes. Built straight into the HUD, like
// WaveOverlay's nodes; the HUD owns this object.
#pragma once

#include "engine/Engine.h"

class HudLabels {
public:
    // Adds the wave, progress and best-wave labels to `hud`, in that order.
    explicit HudLabels(eng::Node* hud);

    // "Wave " and the current wave number.
    void renewWaveLabel();
    // "cleared/sent" while a wave runs; left as it is between waves.
    void renewProgressLabel();

    eng::Label* getWaveLabel() const { return waveLabel; }
    eng::Label* getProgressLabel() const { return progressLabel; }
    eng::Label* getTopScoreLabel() const { return topScoreLabel; }

private:
    void generateWaveLabel(eng::Node* hud);
    void generateProgressLabel(eng::Node* hud);
    void generateTopScoreLabel(eng::Node* hud);

    eng::Label* waveLabel = nullptr;
    eng::Label* progressLabel = nullptr;
    eng::Label* topScoreLabel = nullptr;
};
