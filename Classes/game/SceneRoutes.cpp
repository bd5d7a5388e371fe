/*
 * Keeps three installed callbacks in one shared record and calls them on request, so install must
 * run before a scene is asked for.
 */
#include "game/SceneRoutes.h"

#include <cassert>

namespace {

struct Routes {
    SceneRoutes::ResultMaker result;
    SceneRoutes::SceneMaker menu;
    SceneRoutes::SplashCover splash;
};

// The record is created on first use, so it exists whenever install is called.
Routes& routes() {
    static Routes r;
    return r;
}

eng::Scene* make(const SceneRoutes::SceneMaker& maker) {
    assert(maker && "scenes/ installs the routes at launch");
    return maker ? maker() : nullptr;
}

}  // namespace

// Replaces all three routes at once; a later call overwrites the earlier set.
void SceneRoutes::install(ResultMaker result, SceneMaker menu, SplashCover splash) {
    routes() = {std::move(result), std::move(menu), std::move(splash)};
}

eng::Scene* SceneRoutes::resultScene(int64_t bestBefore) {
    assert(routes().result && "scenes/ installs the routes at launch");
    return routes().result ? routes().result(bestBefore) : nullptr;
}

eng::Scene* SceneRoutes::menuScene() { return make(routes().menu); }

void SceneRoutes::coverWithSplash(eng::Node* scene, std::function<void()> build) {
    assert(routes().splash && "scenes/ installs the routes at launch");
    if (routes().splash)
        routes().splash(scene, std::move(build));
    else if (build)
        build();
}
