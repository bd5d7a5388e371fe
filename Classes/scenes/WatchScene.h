// What a watch shows: the replayed game, a little smaller, over a strip of controls in the game's
// colours: pause (play while paused), the three speeds and leave, and a line naming the run, its
// wave and how it plays. A log that cannot be watched shows why instead, with leave alone. The back
// key leaves too. It takes every touch of its stage: nothing reaches the replayed game.
#pragma once

#include <string>

#include "engine/Engine.h"

class RunWatch;

class WatchScene : public eng::Node {
public:
    static constexpr const char* kPauseImage = "texture/ui/pausebtn.png";
    static constexpr const char* kPauseSelectedImage = "texture/ui/pausebtn_s.png";
    static constexpr const char* kPlayImage = "texture/ui/miniplaybtn.png";
    static constexpr const char* kPlaySelectedImage = "texture/ui/miniplaybtn_s.png";
    static constexpr const char* kLeaveImage = "texture/ui/homebtn.png";
    static constexpr const char* kLeaveSelectedImage = "texture/ui/homebtn_s.png";
    static constexpr const char* kCannotWatch = "This run can't be watched";
    static constexpr const char* kPausedText = "Paused";
    static constexpr const char* kOverText = "Replay over";
    static constexpr const char* kStartingText = "Starting";
    // The replayed game's size on the screen, of its full size.
    static constexpr float kViewScale = 0.85f;

    explicit WatchScene(RunWatch* watch);
    std::string className() const override { return "WatchScene"; }

    // Renews the status line and the controls from the watch.
    void refresh();
    // "×4" for 4 frames a frame.
    static std::string speedText(int framesPerFrame);

private:
    void generateBg();
    void generateView();
    void generateMessage();
    void generateControls();
    void generateSpeedBtn(int framesPerFrame, float x);
    void generateInput();
    eng::Label* addText(const std::string& text, float size, eng::Vec2 at, float anchorX);
    eng::Sprite* addPlate(float left, float bottom, float width, float height, eng::Color3 tint);

    RunWatch* watch;
    eng::ButtonMenu* menu = nullptr;
    eng::ImageButton* pauseBtn = nullptr;
    eng::Label* titleLabel = nullptr;
    eng::Label* stateLabel = nullptr;
    std::vector<eng::Sprite*> speedPlates;
    std::vector<eng::Label*> speedLabels;
    std::shared_ptr<eng::TouchListener> touchListener;
    std::shared_ptr<eng::KeyListener> keyListener;
};
