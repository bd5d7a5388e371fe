// Runs the frame loop: one scene at a time, the scene clock, and the fixed order of work in a frame:
// input queued by the backend, then timers and per-frame updates, then actions, then the draw list,
// then freeing what the frame released.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;
class Scene;
class DrawList;
class View;
class Scheduler;
class ActionManager;

class Director {
    struct State;

public:
    static Director& get();

    // Everything the director runs but the view: the scenes, the scene clock with its timers, actions
    // and updates, the input in progress and the last frame's draw list. One stage is in play at a
    // time; another can be made and swapped in, so that a second whole game (a watched replay) runs
    // in the same process while the first waits on its own stage, untouched: no frame, timer or
    // touch reaches a stage that is out of play.
    class Stage {
    public:
        Stage();
        // A stage with scenes on it is torn down as reset() does; between frames only.
        ~Stage();
        Stage(const Stage&) = delete;
        Stage& operator=(const Stage&) = delete;
        // The draw list of the stage's last frame, built now if it is due.
        const DrawList& drawList() const;
        Scene* runningScene() const;
        double time() const;
        unsigned long long frameCount() const;
        bool isEnding() const;

    private:
        friend class Director;
        std::unique_ptr<State> s_;
    };
    // Puts `other` in play and the stage that was in play into `other`. Between frames only. The view,
    // the frame interval, the stats switch, drawing on demand and whether the backend animates stay
    // with the director: the stage coming in takes them over.
    void swapStage(Stage& other);
    // Work for the start of each frame of the stage in play, before the frame begins and outside it
    // (a stage that plays another stage's frames first). It may swap stages: the frame then runs on
    // the stage it swapped in, with the same step. Kept with the stage; null removes it.
    void setBeforeFrame(std::function<void(float dt)> work);

    // --- scenes ---
    void runWithScene(Scene* scene);
    // Replaces the running scene; with fadeSeconds >= 0 through a fade to black and back of that length
    // (0 swaps at the next frame). The old scene leaves the tree when the new one enters.
    void replaceScene(Scene* scene, float fadeSeconds = -1);
    Scene* runningScene() const;
    // A node outside every scene that is always running, for what must last the whole process (a
    // service's reconnect timers): nodes added under it keep their timers, actions and updates across
    // scene changes and fades, on the scene clock, so they stop while it is paused. It is never drawn
    // and hears no input. reset() removes its children.
    Node* persistentRoot();

    // --- scene clock: actions, timers and updates stop; touches still arrive ---
    void pause();
    void resume();
    bool isPaused() const;

    // --- frame loop ---
    // The backend calls this once per frame with the real time since the previous one.
    void mainLoop(float dt);
    // True while mainLoop runs: whatever happens then comes from the frame, not from outside.
    bool isInFrame() const;
    // Frame steps are clamped to this, so a return from the background does not fast-forward a battle.
    static constexpr float kMaxFrameStep = 0.25f;
    void stopAnimation();  // the backend stops calling mainLoop
    void startAnimation();
    bool isAnimating() const;
    void setFrameInterval(float seconds);
    float frameInterval() const;
    void setShowStats(bool on);
    bool showStats() const;
    // Engine seconds since launch (sum of clamped frame steps).
    double time() const;
    unsigned long long frameCount() const;

    // --- view ---
    void setView(std::shared_ptr<View> view);
    View* view() const;
    Size visibleSize() const;  // equals the design size with the show-all policy
    Vec2 visibleOrigin() const;

    InputDispatcher& input();
    Scheduler& scheduler();
    ActionManager& actions();
    // The draw list of the last frame.
    const DrawList& drawList() const;
    // On demand, a frame only notes that its draw list is due and drawList() builds it when first
    // asked (a capture, a renderer, a test); the tree it flattens is the one the frame left, so the
    // list is the same as one built in the frame. A headless run that nobody watches then never
    // flattens the tree. Off (every frame builds) unless a platform turns it on.
    void setDrawOnDemand(bool on);

    // Writes the next drawn frame to `path` (PNG); calls done(success, full path) after that frame.
    void captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done);

    // Ends the process's run loop at the end of the frame (the platform quits).
    void end();
    bool isEnding() const;

    // Tears everything down (tests): scene, timers, actions, listeners, pool.
    void reset();

private:
    Director();
    // The waiting scene becomes the running one; the old one leaves the tree.
    void swapScenes();
    // Flattens the stage's running scene (and the fade over it) into its draw list.
    static void renewDrawList(State& s);
    std::unique_ptr<State> s_;
};

}  // namespace eng
