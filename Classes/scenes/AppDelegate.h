// The application as the engine sees it: asks for the GL context, sets up the view and the design
// resolution, prepares the store, marks the start-up splash as pending and runs the first scene. Going
// to the background only stops the frame loop; coming back restarts it (audio is left alone).
#pragma once

#include <string>

#include "engine/core/App.h"

class AppDelegate : public eng::App {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttributes() override;
    // Every file the game names, in the asset folder (model/AssetCheck).
    bool assetsComplete(std::string& why) override;
    bool launch() override;
    // The store's "Can't open database: ..." when it could not be opened or made, at launch or later
    // (the frame loop ends then); empty otherwise.
    std::string failure() const override;
    void enterBackground() override;
    void enterForeground() override;
    // Tells the battle how to make the scenes it leaves for and its splash (game/SceneRoutes.h).
    static void installSceneRoutes();
    // What a launch does once the view is set: prepares the store, makes the game state and runs the
    // first scene. False, with the reason, when the store cannot be used. A watched replay starts its
    // own game with it, on its own stage and store.
    // The first scene as a launch has it, or straight into a new run's battle, no splash and no
    // menu, as a run that began from the menu has it (a replay of a log that began there).
    struct FirstScene {
        bool newRun = false;
        bool hidden = false;  // the new run's hidden start
    };
    static bool startGame(std::string& why, FirstScene first);
    static bool startGame(std::string& why) { return startGame(why, FirstScene()); }
    void openNewRunFirst(bool hidden) { firstScene = {true, hidden}; }

    static constexpr const char* kViewTitle = "Talvex";
    static constexpr float kFrameInterval = 1.0f / 60.0f;

private:
    void setupView();
    static void prepareStore();
    std::string launchFailure;
    FirstScene firstScene;
    // The menu, or the battle when a saved run is in progress.
    static void runFirstScene(FirstScene first);
};
