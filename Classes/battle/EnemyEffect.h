// The two lasting status effects of one enemy and their overlays: poison, which deals its accumulated
// damage once per second of game time and never wears off, and ice, a permanent slow that stacks down
// to a floor so every enemy keeps moving. A child of its enemy, centred on it.
#pragma once

#include <string>

#include "engine/Engine.h"

class EnemyEffect : public eng::Node {
public:
    EnemyEffect();
    std::string className() const override { return "EnemyEffect"; }

    virtual bool getIsPoison() const { return isPoison; }
    virtual void setIsPoison(bool v) { isPoison = v; }
    virtual bool getIsIced() const { return isIced; }
    virtual void setIsIced(bool v) { isIced = v; }
    virtual float getPoisonDemage() const { return poisonDemage; }
    virtual void setPoisonDemage(float v) { poisonDemage = v; }
    virtual float getIcePower() const { return icePower; }
    virtual void setIcePower(float v) { icePower = v; }

    void addPoison(float value);
    // Advances the poison clock; true when a tick is due this step (the overshoot carries over).
    bool checkPosion(float dt);
    void addIced(float value);

    eng::Sprite* getPoisonSpr() const { return poisonSpr; }
    eng::Sprite* getIceSpr() const { return iceSpr; }

    // The slowest an enemy ever gets: a quarter of its speed.
    static constexpr float kIcePowerFloor = 0.25f;

private:
    void dataInit();
    void generatePoisonSpr();
    void generateIceSpr();
    void onPoison();
    void onIced();
    void poisonAttackAction();
    void renewIceImage();

    eng::Size visibleSize;
    bool isPoison = false;
    bool isIced = false;
    float poisonDemage = 0;
    float icePower = 1.0f;
    float poisonTimer = 0;
    float poisonDelay = 1.0f;
    eng::Sprite* poisonSpr = nullptr;
    eng::Sprite* iceSpr = nullptr;
};
