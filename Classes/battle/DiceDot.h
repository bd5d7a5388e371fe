// One pip of a die. It launches the die's missiles and keeps those in flight: each missile is its child
// and moves in its coordinates, so a die that is merged away takes its missiles with it. The die steps
// it through update(dt); spent missiles leave the list in the frame they are flagged.
#pragma once

#include <string>
#include <vector>

#include "battle/EnemyWay.h"
#include "engine/Engine.h"

class BaseMissile;

class DiceDot : public eng::Node {
public:
    DiceDot(int colour, int index);
    std::string className() const override { return "DiceDot"; }

    // Steps every missile in flight, then drops the spent ones.
    void update(float dt) override;
    void updateCleanMissile();
    // Launches one missile of this pip's colour at the live enemy list.
    void shotMissile(EnemyList* enemies);
    void shotAction();
    // Every missile in flight fades out over t and goes; the list is emptied.
    void gameOverAction(float t);
    void setOriginPos(eng::Vec2 p);
    eng::Vec2 getOriginPos() const { return originPos; }
    // Where the pip is drawn, from its own position, and at what size: a die with its element mark
    // draws its pips around the mark. Its missiles still start at the pip's position.
    void setDrawing(eng::Vec2 offset, float scale);

    virtual int getIndex() const { return index; }
    virtual void setIndex(int v) { index = v; }
    virtual int getType() const { return type; }
    virtual void setType(int v) { type = v; }
    virtual eng::Sprite* getSpr() const { return spr; }
    virtual void setSpr(eng::Sprite* s) { spr = s; }

    const std::vector<BaseMissile*>& getMissiles() const { return missiles; }

    // The missile kind of a colour: anything outside the five special colours fires fire missiles.
    static BaseMissile* createMissile(int type);

private:
    void generateSpr();

    std::vector<BaseMissile*> missiles;
    eng::Vec2 originPos;
    int index = 0;
    int type = 0;
    eng::Sprite* spr = nullptr;
    float drawScale = 1;  // the pip drawing's size at rest
};
