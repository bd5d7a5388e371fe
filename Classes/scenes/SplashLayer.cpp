/*
 * Does the start-up work behind an icon and then hands over to the scene it covers.
 * coverWithSplash creates the splash, whose constructor preloads the sounds, registers the
 * achievements and starts the reconnect timer. A delayed action on the splash then removes it and
 * calls the scene's build function. The catalogue and the identifiers are separate lists matched
 * by position alone.
 */
#include "scenes/SplashLayer.h"

#include "bridge/GSCommunicator.h"
#include "bridge/SoundManager.h"
#include "model/GameData.h"

// The game service's identifiers come from the build (BridgeSettings.cmake); these stand in without it.
#ifndef TALVEX_ACHIEVEMENT_ID_0
#define TALVEX_ACHIEVEMENT_ID_0 "achievement-id-0-unset"
#define TALVEX_ACHIEVEMENT_ID_1 "achievement-id-1-unset"
#define TALVEX_ACHIEVEMENT_ID_2 "achievement-id-2-unset"
#define TALVEX_ACHIEVEMENT_ID_3 "achievement-id-3-unset"
#define TALVEX_ACHIEVEMENT_ID_4 "achievement-id-4-unset"
#define TALVEX_ACHIEVEMENT_ID_5 "achievement-id-5-unset"
#define TALVEX_ACHIEVEMENT_ID_6 "achievement-id-6-unset"
#define TALVEX_ACHIEVEMENT_ID_7 "achievement-id-7-unset"
#define TALVEX_ACHIEVEMENT_ID_8 "achievement-id-8-unset"
#define TALVEX_ACHIEVEMENT_ID_9 "achievement-id-9-unset"
#endif

SplashLayer::SplashLayer() : visibleSize(eng::Director::get().visibleSize()) {
    GameData::getInstance()->isSplash = false;
    generateSpr();
    preloadEffects();
    // The reconnect timer sits on this splash, so its 1 second delay has to stay below the 2
    // seconds the splash lasts.
    AllCommunicatorSetting(this);
    // splashTime is 0 until this call, and coverWithSplash reads it right after construction.
    // Called from a constructor, the virtual setter resolves to this class's version, not to an
    // override.
    setSplashTime(kSplashTime);
}

void SplashLayer::generateSpr() {
    iconSpr = eng::create<eng::Sprite>(kIconImage);
    iconSpr->setAnchor({0.5f, 0.5f});
    iconSpr->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(iconSpr);
}

void SplashLayer::preloadEffects() { SoundManager::preloadCatalogue(); }

std::vector<AchievementPopupData> achievementCatalogue() {
    return {
        {"talvex_getover10waves", "Get Over 10 Waves", "Waves over 10"},
        {"talvex_getover50waves", "Get Over 50 Waves", "Waves over 50"},
        {"talvex_getover100waves", "Get Over 100 Waves", "Waves over 100"},
        {"talvex_getover200waves", "Get Over 200 Waves", "Waves over 200"},
        {"talvex_own20reddice", "Own 20 Red dice", "Get 20 Red dice on one board"},
        {"talvex_own20yellowdice", "Own 20 Yellow dice", "Get 20 Yellow dice on one board"},
        {"talvex_own20bluedice", "Own 20 Blue dice", "Get 20 Blue dice on one board"},
        {"talvex_own20greendice", "Own 20 Green dice", "Get 20 Green dice on one board"},
        {"talvex_own20blackdice", "Own 20 Black dice", "Get 20 Black dice on one board"},
        {"talvex_own20graydice", "Own 20 Gray dice", "Get 20 Gray dice on one board"},
    };
}

std::vector<std::string> achievementServiceIds() {
    // Entry n belongs to entry n of achievementCatalogue: index 4 is the red dice achievement in
    // both. Add or move entries in both lists together.
    return {TALVEX_ACHIEVEMENT_ID_0, TALVEX_ACHIEVEMENT_ID_1, TALVEX_ACHIEVEMENT_ID_2,
            TALVEX_ACHIEVEMENT_ID_3, TALVEX_ACHIEVEMENT_ID_4, TALVEX_ACHIEVEMENT_ID_5,
            TALVEX_ACHIEVEMENT_ID_6, TALVEX_ACHIEVEMENT_ID_7, TALVEX_ACHIEVEMENT_ID_8,
            TALVEX_ACHIEVEMENT_ID_9};
}

void AllCommunicatorSetting(eng::Node* owner) {
    // Both lists are registered at once, before the delayed connection is asked for.
    GSCommunicator::addPopupMessage(achievementCatalogue());
    GSCommunicator::addAndroidIdx(achievementServiceIds());
    owner->scheduleOnce("reconnect", SplashLayer::kReconnectDelay, [] { GSCommunicator::reconnect(); });
}

void coverWithSplash(eng::Node* scene, std::function<void()> build) {
    auto* splash = eng::create<SplashLayer>();
    scene->addChild(splash);
    // The time is read once; a later setSplashTime does not change the delay already running.
    float time = splash->getSplashTime();
    splash->runAction(eng::act::seq(eng::act::delay(time), eng::act::call([splash, build] {
                                        // The splash is detached before build runs, so the content
                                        // is made in an uncovered scene. An empty build is allowed
                                        // and just uncovers it.
                                        splash->removeFromParent();
                                        if (build) build();
                                    })));
}
