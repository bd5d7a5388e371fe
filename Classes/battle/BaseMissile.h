// The shot of one pip: it picks one enemy at random from the wave's live list, homes in on it at
// 2000 units a second, deals its colour's upgrade level as damage on contact, applies its element and
// disappears. The six kinds derive from it; this class holds the common data, the homing flight and
// the decorative pieces they share.
//
// A missile is a child of the pip that fired it and moves in the pip's coordinates. The target is held
// by a counted reference: it may die and leave the scene while the missile flies, and the missile then
// vanishes without a hit. The enemy list belongs to EnemyWay and is only read here.
#pragma once

#include <string>

#include "battle/Enemy.h"
#include "battle/EnemyWay.h"
#include "engine/Engine.h"

class BaseMissile : public eng::Node {
public:
    static constexpr float kSpeed = 2000.0f;

    std::string className() const override { return "BaseMissile"; }

    // The flight step: vanish when the target is gone, otherwise home in and strike.
    void update(float dt) override;

    virtual void dataInit() {}
    // Keeps the live list and picks the target from it.
    virtual void setTargetVec(EnemyList* list);
    // The dot fades out over t and the missile goes, without a hit.
    virtual void gameOverAction(float t);
    // Spends the missile: flagged, splash drawn, dot gone, node removed shortly after.
    virtual void die() {}
    virtual void setRandomTarget();
    virtual void moveToTarget(float dt);
    virtual void attackToTarget() {}
    // The dot in the kind's colour; hidden in fast mode.
    virtual void generateSpr();
    // Extra damage of the kind's colour from its upgrades (level - 1).
    virtual float getUpgradeDemage() const;

    virtual eng::Sprite* getSpr() const { return spr; }
    virtual void setSpr(eng::Sprite* s) { spr = s; }
    virtual Enemy* getTarget() const { return target.get(); }
    virtual void setTarget(Enemy* e) { target = eng::RefPtr<Enemy>(e); }
    virtual float getSpeed() const { return speed; }
    virtual void setSpeed(float v) { speed = v; }
    virtual float getDemage() const { return demage; }
    virtual void setDemage(float v) { demage = v; }
    virtual int getType() const { return type; }
    virtual void setType(int v) { type = v; }
    virtual bool getIsIgnore() const { return isIgnore; }
    virtual void setIsIgnore(bool v) { isIgnore = v; }

    EnemyList* getTargetVec() const { return targetVec; }

protected:
    BaseMissile();

    // The common part of every kind's dataInit.
    void baseDataInit(int kindType);
    // The common part of every kind's die, after the kind has drawn its splash.
    void fadeAway();
    // The paint splash in the kind's colour at the missile, shifted by `offset`; normal speed only.
    void paintEffect(eng::Vec2 offset);
    // The node the effects are added to: the board the pip's die stands on, or null.
    eng::Node* effectParent() const;
    eng::Vec2 effectPos() const;
    // The battle's speed factor, which every effect duration is divided by.
    static float speedFactor();
    // The target's scene position in the coordinates of this missile's parent.
    eng::Vec2 targetPosInParent() const;

    eng::Size visibleSize;
    eng::Sprite* spr = nullptr;
    eng::RefPtr<Enemy> target;
    float speed = kSpeed;
    float demage = 1.0f;
    int type = 0;
    bool isIgnore = false;
    EnemyList* targetVec = nullptr;
};
