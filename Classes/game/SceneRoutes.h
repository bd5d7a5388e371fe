// What the battle needs of the scenes layer above it: the result scene it leaves for when a run is
// over, the menu it leaves for from the options panel, and the start-up splash that covers it when it
// is the first scene. Those scenes open the battle in turn, so scenes/ installs them when the
// application launches (AppDelegate::installSceneRoutes) and the battle only asks for them here.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

class SceneRoutes {
public:
    using SceneMaker = std::function<eng::Scene*()>;
    // The result scene of a lost run, given the best wave before that run (-1: not known).
    using ResultMaker = std::function<eng::Scene*(int64_t bestBefore)>;
    // Covers the node with the splash and runs the callback when the splash goes.
    using SplashCover = std::function<void(eng::Node*, std::function<void()>)>;

    static void install(ResultMaker result, SceneMaker menu, SplashCover splash);
    // A new scene of each kind; null, after an assert, when nothing was installed.
    static eng::Scene* resultScene(int64_t bestBefore);
    static eng::Scene* menuScene();
    // Without an installed splash, `build` runs at once (after an assert).
    static void coverWithSplash(eng::Node* scene, std::function<void()> build);
};
