#include "scenes/AppDelegate.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/core/View.h"
#include "game/GameScene.h"
#include "game/SceneRoutes.h"
#include "model/AssetCheck.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "scenes/MenuScene.h"
#include "scenes/ResultScene.h"
#include "scenes/SplashLayer.h"
#include "store/UserData.h"

namespace {

constexpr eng::GLAttributes kContextAttributes{8, 8, 8, 8, 24, 8};

}  // namespace

void AppDelegate::initGLContextAttributes() { eng::View::setGLAttributes(kContextAttributes); }

bool AppDelegate::assetsComplete(std::string& why) { return AssetCheck::checkAssets(why); }

bool AppDelegate::launch() {
    setupView();
    UserData* store = UserData::getInstance();
    // Later in the run, a store that cannot be opened ends the frame loop; failure() says why.
    store->setOpenFailureHandler([](const std::string&) { eng::Director::get().end(); });
    std::string why;
    if (startGame(why, firstScene)) return true;
    if (store->openFailure().empty()) launchFailure = why;
    return false;
}

bool AppDelegate::startGame(std::string& why, FirstScene first) {
    UserData* store = UserData::getInstance();
    prepareStore();
    if (!store->openFailure().empty()) {
        why = store->openFailure();
        return false;
    }
    if (std::string cause; !store->isReady(cause)) {
        // No battle or menu from reads that returned 0: the same end as a file that cannot open.
        why = "Can't open database: " + cause;
        return false;
    }
    installSceneRoutes();
    store->storePrepared();
    // Created here, after the store is ready, so that its mute flag is loaded from it.
    GameData::getInstance()->isSplash = true;
    runFirstScene(first);
    return true;
}

std::string AppDelegate::failure() const {
    const std::string& store = UserData::getInstance()->openFailure();
    return store.empty() ? launchFailure : store;
}

void AppDelegate::enterBackground() { eng::Director::get().stopAnimation(); }

void AppDelegate::enterForeground() { eng::Director::get().startAnimation(); }

void AppDelegate::installSceneRoutes() {
    SceneRoutes::install(ResultScene::createScene, MenuScene::createScene, coverWithSplash);
}

void AppDelegate::setupView() {
    eng::Director& director = eng::Director::get();
    if (director.view() == nullptr) director.setView(eng::Platform::get().createView(kViewTitle));
    director.setShowStats(false);
    director.setFrameInterval(kFrameInterval);
    director.view()->setDesignResolution(TransUtils::kDesignWidth, TransUtils::kDesignHeight,
                                         eng::ResolutionPolicy::ShowAll);
    director.view()->setKeepScreenOn(true);
}

void AppDelegate::prepareStore() {
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
}

// The first scene: the menu while no run is in progress (stored "NEWGAMEMAN" non-zero), otherwise the
// battle, which resumes the saved run at once. Either one shows the splash first, since isSplash is set.
void AppDelegate::runFirstScene(FirstScene first) {
    if (first.newRun) {
        GameData* game = GameData::getInstance();
        game->isSplash = false;
        game->isHiddenStart = first.hidden;
        eng::Director::get().runWithScene(GameScene::createScene());
        return;
    }
    const bool isNewGame = UserData::getInstance()->getSystemData(UserData::kNewGame) != 0;
    eng::Director::get().runWithScene(isNewGame ? MenuScene::createScene() : GameScene::createScene());
}
