// The splash that covers the first scene of the process for two seconds: the game's icon in the middle
// of the cleared screen. While it is up it preloads the sound effects and sets up the game service
// (AllCommunicatorSetting), whose connection is asked for one second in. The scene it covers builds
// its content only when the splash goes (see the scenes' initSplash).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bridge/AchievementPopupData.h"
#include "engine/Engine.h"

class SplashLayer : public eng::Node {
public:
    static constexpr float kSplashTime = 2.0f;
    static constexpr float kReconnectDelay = 1.0f;
    static constexpr const char* kIconImage = "texture/splash/icon.png";

    SplashLayer();
    std::string className() const override { return "SplashLayer"; }

    virtual float getSplashTime() const { return splashTime; }
    virtual void setSplashTime(float t) { splashTime = t; }

    void generateSpr();
    eng::Sprite* getIconSpr() const { return iconSpr; }

private:
    void preloadEffects();

    eng::Size visibleSize;
    float splashTime = 0;
    eng::Sprite* iconSpr = nullptr;
};

// Registers the achievement catalogue and the game service's identifiers with GSCommunicator, and asks
// the service to connect one second later through a one-shot timer "reconnect" on `owner`.
void AllCommunicatorSetting(eng::Node* owner);

// The catalogue, in achievement index order, and the game service's identifiers in the same order.
std::vector<AchievementPopupData> achievementCatalogue();
std::vector<std::string> achievementServiceIds();

// The scene side of the splash: covers `scene` with a splash and runs `build` when it goes.
void coverWithSplash(eng::Node* scene, std::function<void()> build);
