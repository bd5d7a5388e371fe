// The pause button at the top of the battle view and what a pause lays over the HUD: a dark veil,
// the "Pause" text, and a touch guard that swallows every touch the pause button does not take. The
// button has a container of its own above the HUD's other controls, and the guard rides on it. Like
// WaveOverlay it builds its nodes straight into the HUD; the HUD owns this object.
#pragma once

#include <memory>

#include "engine/Engine.h"

class PauseControl {
public:
    // Adds the container and the button to `hud`, the button hidden and disabled until a wave.
    explicit PauseControl(eng::Node* hud);

    // The button's press: acts only during play and once the button's fade-in has finished.
    void onPauseBtn();
    // Pauses the director, or resumes it when it is paused; nothing while a cleared wave is saved.
    void onPause();

    eng::ImageButton* getPauseBtn() const { return pauseBtn; }
    eng::Sprite* getBlackBg() const { return blackBg; }
    eng::Label* getPauseLabel() const { return pauseLabel; }

private:
    void generatePauseBtn();
    void generateBlackBg();
    void generateTouch();

    eng::Node* hud = nullptr;
    eng::ButtonMenu* pauseMenu = nullptr;
    eng::ImageButton* pauseBtn = nullptr;
    eng::Sprite* blackBg = nullptr;
    eng::Label* pauseLabel = nullptr;
    std::shared_ptr<eng::TouchListener> pauseTouchListener;
};
