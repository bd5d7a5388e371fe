/*
 * Builds the splash and registers the game service data that goes with it. Creating a SplashLayer
 * shows the icon, preloads the sounds and runs AllCommunicatorSetting with the splash itself as
 * owner of the reconnect timer. coverWithSplash puts such a layer on a scene, waits for its time,
 * removes it and then runs the scene's build function.
 */
#include "scenes/SplashLayer.h"

#include "bridge/GSCommunicator.h"
#include "bridge/SoundManager.h"
#include "model/GameData.h"

// The game service's identifiers come from the build (BridgeSettings.cmake); empty when it sets none.
#ifndef TALVEX_ACHIEVEMENT_ID_0
#define TALVEX_ACHIEVEMENT_ID_0 ""
// The one check on ID_0 covers all ten: a build that sets it has to set the other nine as well, or
// achievementServiceIds does not compile.
#define TALVEX_ACHIEVEMENT_ID_1 ""
#define TALVEX_ACHIEVEMENT_ID_2 ""
#define TALVEX_ACHIEVEMENT_ID_3 ""
#define TALVEX_ACHIEVEMENT_ID_4 ""
#define TALVEX_ACHIEVEMENT_ID_5 ""
#define TALVEX_ACHIEVEMENT_ID_6 ""
#define TALVEX_ACHIEVEMENT_ID_7 ""
#define TALVEX_ACHIEVEMENT_ID_8 ""
#define TALVEX_ACHIEVEMENT_ID_9 ""
#endif

SplashLayer::SplashLayer() : visibleSize(eng::Director::get().visibleSize()) {
    GameData::getInstance()->isSplash = false;
    generateSpr();
    preloadEffects();
    AllCommunicatorSetting(this);
    // coverWithSplash reads this time right after creation; left at its initial 0, the splash
    // would have no delay.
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
    // The position is the achievement's index: entry 4, the red dice, pairs with
    // TALVEX_ACHIEVEMENT_ID_4. Reorder or insert here only together with the identifiers.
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

// An identifier the build leaves unset is the entry's own name, so each unlock still names its entry.
std::vector<std::string> achievementServiceIds() {
    std::vector<std::string> ids = {TALVEX_ACHIEVEMENT_ID_0, TALVEX_ACHIEVEMENT_ID_1, TALVEX_ACHIEVEMENT_ID_2,
                                    TALVEX_ACHIEVEMENT_ID_3, TALVEX_ACHIEVEMENT_ID_4, TALVEX_ACHIEVEMENT_ID_5,
                                    TALVEX_ACHIEVEMENT_ID_6, TALVEX_ACHIEVEMENT_ID_7, TALVEX_ACHIEVEMENT_ID_8,
                                    TALVEX_ACHIEVEMENT_ID_9};
    // Indexed by the position of the identifier, so the catalogue needs at least as many entries
    // as there are identifiers, now ten each.
    const std::vector<AchievementPopupData> catalogue = achievementCatalogue();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i].empty()) ids[i] = catalogue[i].name;
    return ids;
}

void AllCommunicatorSetting(eng::Node* owner) {
    GSCommunicator::addPopupMessage(achievementCatalogue());
    GSCommunicator::addAndroidIdx(achievementServiceIds());
    // The timer lives on the owner. With a splash as owner the delay has to stay below kSplashTime
    // (1 against 2 seconds), since the splash is removed at the end of that time.
    owner->scheduleOnce("reconnect", SplashLayer::kReconnectDelay, [] { GSCommunicator::reconnect(); });
}

void coverWithSplash(eng::Node* scene, std::function<void()> build) {
    auto* splash = eng::create<SplashLayer>();
    scene->addChild(splash);
    float time = splash->getSplashTime();
    // build is captured by value because it runs long after this call has returned. The splash is
    // taken off first, so the content is built on a scene without it; an empty build just uncovers
    // the scene.
    splash->runAction(eng::act::seq(eng::act::delay(time), eng::act::call([splash, build] {
                                        splash->removeFromParent();
                                        if (build) build();
                                    })));
}
