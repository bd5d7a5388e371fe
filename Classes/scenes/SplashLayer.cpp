#include "scenes/SplashLayer.h"

#include "bridge/GSCommunicator.h"
#include "model/GameData.h"

#ifndef TALVEX_ACHIEVEMENT_IDS
#define TALVEX_ACHIEVEMENT_IDS                                                                      \
    "achievement-id-0-unset", "achievement-id-1-unset", "achievement-id-2-unset",                  \
        "achievement-id-3-unset", "achievement-id-4-unset", "achievement-id-5-unset",              \
        "achievement-id-6-unset", "achievement-id-7-unset", "achievement-id-8-unset",              \
        "achievement-id-9-unset"
#endif

SplashLayer::SplashLayer() : visibleSize(eng::Director::get().visibleSize()) {
    GameData::getInstance()->isSplash = false;
    generateSpr();
    preloadEffects();
    AllCommunicatorSetting(this);
    setSplashTime(kSplashTime);
}

void SplashLayer::generateSpr() {
    iconSpr = eng::create<eng::Sprite>(kIconImage);
    iconSpr->setAnchor({0.5f, 0.5f});
    iconSpr->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(iconSpr);
}

const std::vector<std::string>& SplashLayer::effectFiles() {
    static const std::vector<std::string> files = {
        "sound/attack1.mp3", "sound/attack2.mp3", "sound/attack3.mp3", "sound/btn.mp3",
        "sound/enemydie.mp3", "sound/gameover.mp3", "sound/mix.mp3", "sound/result.mp3",
        "sound/swipe.mp3", "sound/wavestart.mp3"};
    return files;
}

void SplashLayer::preloadEffects() {
    // WIRING: SoundManager::effectLoad once bridge/SoundManager lands.
    for (const auto& file : effectFiles()) eng::Audio::get().preloadEffect(file);
}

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

std::vector<std::string> achievementServiceIds() { return {TALVEX_ACHIEVEMENT_IDS}; }

void AllCommunicatorSetting(eng::Node* owner) {
    GSCommunicator::addPopupMessage(achievementCatalogue());
    GSCommunicator::addAndroidIdx(achievementServiceIds());
    owner->scheduleOnce("reconnect", SplashLayer::kReconnectDelay, [] { GSCommunicator::reconnect(); });
}

void coverWithSplash(eng::Node* scene, std::function<void()> build) {
    auto* splash = eng::create<SplashLayer>();
    scene->addChild(splash);
    float time = splash->getSplashTime();
    splash->runAction(eng::act::seq(eng::act::delay(time), eng::act::call([splash, build] {
                                        splash->removeFromParent();
                                        if (build) build();
                                    })));
}
