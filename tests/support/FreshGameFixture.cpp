/*
 * Builds and tears down the in-process game around each test; the writable folder comes before the
 * store's tables, because the store's file lives in it.
 */
#include "support/FreshGameFixture.h"

#include "scenes/AppDelegate.h"

void FreshGameFixture::SetUp() {
    eng::Director::get().reset();
    eng::Files::setAssetDir(TALVEX_ASSET_DIR);
    dataDir = std::make_unique<TempWritableDir>();
    openDesignView();
    AppDelegate::installSceneRoutes();
    gd = freshGameData();
    scene = eng::create<eng::Scene>();
    eng::Director::get().runWithScene(scene);
    eng::Director::get().mainLoop(0);
}

void FreshGameFixture::TearDown() {
    if (eng::Director::get().isPaused()) eng::Director::get().resume();
    eng::Director::get().reset();
    dataDir.reset();
}

void FreshGameFixture::frames(float seconds, float dt) {
    // Stopping half a step early absorbs float drift: one second at 1/60 runs 60 frames, not 61.
    for (float t = 0; t < seconds - dt / 2; t += dt) {
        eng::Director::get().mainLoop(dt);
        afterFrame(dt);
    }
}
