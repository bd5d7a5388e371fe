// An enemy token that walks the U-shaped path around the board at a fixed speed, shows its remaining
// hit points, turns from red to yellow as it loses them and pays coins when it dies. It carries an
// EnemyEffect child with its lasting poison and slow.
//
// EnemyWay creates enemies, keeps them in its live list and calls update(dt) on each of them with the
// battle's scaled time step (the engine never schedules an enemy's update itself). Missiles keep their
// target with an eng::RefPtr<Enemy>, so a target that leaves the scene stays readable; they treat an
// enemy whose getIsIgnore() is true, or whose hit points are gone, as dead.
#pragma once

#include <string>

#include "engine/Engine.h"

class EnemyEffect;

class Enemy : public eng::Node {
public:
    // Reads stageNum and isBossWave of GameData for the hit points.
    Enemy();
    std::string className() const override { return "Enemy"; }

    // Moves, applies poison, refreshes colour and label, and dies when out of hit points.
    void update(float dt) override;

    virtual void die();
    virtual void generateSpr();
    virtual void generateEnemyEffect();
    virtual void generateHpLabel();
    virtual float getHp() const { return hp; }
    virtual void setHp(float v) { hp = v; }
    virtual float getSpeed() const { return speed; }
    virtual void setSpeed(float v) { speed = v; }
    virtual bool getIsIgnore() const { return isIgnore; }
    virtual void setIsIgnore(bool v) { isIgnore = v; }
    virtual bool getIsMoveEnd() const { return isMoveEnd; }
    virtual void setIsMoveEnd(bool v) { isMoveEnd = v; }
    // True for the boss of every tenth wave.
    virtual bool isBoss() const { return false; }

    // Takes damage; death follows in the next update. A hit sound plays at most once per 0.1 s overall.
    void demaged(float damage, bool withSound);
    // Poison: every hit adds `value` damage per one-second tick, without limit and for good.
    void addPoison(float value);
    // Slow: every hit lowers the movement factor by `value`, down to 0.25, for good.
    void addIced(float value);

    // The status-effect child; null once a dead ordinary enemy has dropped it.
    EnemyEffect* getEnemyEffect() const { return enemyEffect; }
    int getMoveState() const { return moveState; }
    eng::Color3 getHpColor() const { return hpColor; }
    eng::Label* getHpLabel() const { return hpLabel; }
    eng::Sprite* getBodySpr() const { return bodySpr; }

protected:
    // Lets Boss set its own fields before it builds its own children.
    struct NoChildren {};
    explicit Enemy(NoChildren);

    void updateMove(float dt);
    void updateEffect(float dt);
    void updateSprColor();
    void updateLabelSize();
    void demagedAction();
    float maxHp() const;
    // Body and outline scaled to size by size units; the body tinted `bodyTint`, the outline hpColor.
    void buildBody(float size, eng::Color3 bodyTint);
    void buildHpLabel(float fontSize);
    // The death animation shared by enemy and boss: the outline grows to `edgeScale` while fading.
    void playDeathFade(float edgeScale);

    static constexpr float kBodySize = 110;  // an ordinary enemy's side, in units
    static constexpr float kDeathTime = 0.3f;

    eng::Size visibleSize;
    float hp = 0;
    float speed = 0;
    bool isIgnore = false;
    bool isMoveEnd = false;
    bool isSkipMove = true;
    int moveState = 1;  // 1 down the left leg, 2 along the bottom, 3 up the right leg, 0 finished
    eng::Sprite* bodySpr = nullptr;
    eng::Sprite* edgeSpr = nullptr;
    eng::Label* hpLabel = nullptr;
    eng::Color3 hpColor{255, 0, 58};
    EnemyEffect* enemyEffect = nullptr;
    unsigned long long flickerFrame = ~0ULL;  // the engine frame of the last flicker restart
};
