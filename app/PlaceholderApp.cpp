/*
 * Launches an empty scene in a fixed 1242x2208 design space, reusing a view that is already set.
 */
#include "PlaceholderApp.h"

#include "engine/Engine.h"

bool PlaceholderApp::launch() {
    eng::Director& director = eng::Director::get();
    if (!director.view()) director.setView(eng::Platform::get().createView("Talvex"));
    director.view()->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
    director.runWithScene(eng::create<eng::Scene>());
    return true;
}
