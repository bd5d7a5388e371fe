// A die on the board: a coloured face with one to seven pips. It keeps an attack timer; whenever a
// whole interval has built up it is ready, and the battle's link step makes it shoot while enemies
// are on the path: the next pip in turn launches one missile of the die's element. More pips shoot
// proportionally more often. A seven-pip die is the logo die: it shows the logo instead of pips and
// takes on a new random colour after every shot.
//
// The board steps a die with the battle's scaled time step through update(dt); the engine never
// schedules it. The pips are children of the die; `diceDots` holds them in pip order.
//
// With the options' element marks on (GameData::isElementMark), the face also shows the shape of its
// element, large at its centre, so that players who cannot tell the rims' colours apart still see
// which dice may merge. It follows the die's colour. The pips are then drawn smaller on a ring around
// the mark; only their drawings move, so their missiles start where they always do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/EnemyWay.h"
#include "engine/Engine.h"

class DiceDot;

class DiceTower : public eng::Node {
public:
    // Pip counts are kept in 1..kMaxDots, so a damaged saved board can neither divide the interval
    // by zero nor build a die without pips.
    static constexpr int kMinDots = 1;
    static constexpr int kMaxDots = 7;
    // A die with more pips than this is the logo die.
    static constexpr int kMaxFaceDots = 6;
    // Whatever levels a run holds (bought with coins from a damaged save, say), a die launches at most
    // kMaxShotsPerFrame missiles an update (one logic slice of the battle, whatever the frame rate)
    // and keeps at most kMaxMissilesInFlight in the air, so the work and memory of a slice stay
    // bounded. Shots beyond them are dropped, not saved up. Play never meets the first: at level 20
    // the fastest die fires less than one shot a slice.
    static constexpr int kMaxShotsPerFrame = 8;
    static constexpr int kMaxMissilesInFlight = 64;
    // With the mark shown, the pips are drawn this far from the centre, at this size.
    static constexpr float kRingDot = 47;
    static constexpr float kRingDotScale = 0.625f;
    // Where pip i of a die of `pips` is drawn with the mark shown, from the die's centre.
    static eng::Vec2 ringDrawing(int pips, int i);

    // The mark image of a colour index 0..5.
    static const std::string& markImage(int colour);

    DiceTower(int colour, int pips);
    ~DiceTower() override;
    std::string className() const override { return "DiceTower"; }

    // The per-frame step: refreshes the interval where it can change, steps the pips, advances the timer.
    void update(float dt) override;

    void dataInit();
    void waveStart() { attackTimer = 0; }
    // Adds dt to the timer; a whole interval makes the die ready and is taken off the timer once
    // (unless the bounds above are reached this frame).
    void attackReady(float dt);
    // Fires the pip whose turn it is at the live enemy list; ready again at once if another shot is due.
    void attackEnemy(EnemyList* enemies);
    void changeAttackIndex();
    void changeTalvex();
    void gameOverAction(float t);
    void spawnAction();
    void cleanAction();
    // Highlight while a die is dragged: `same` blinks white, otherwise dims.
    void mixAreaBgOn(bool same);
    void mixAreaBgOff();
    // Shows, hides or changes the element mark after the switch or the colour changed.
    void renewMark();
    // Draws the pips around the mark, or back at their own places.
    void placePipDrawings(bool onRing);

    virtual int getPosIndex() const { return posIndex; }
    virtual void setPosIndex(int v) { posIndex = v; }
    virtual int getColorIndex() const { return colorIndex; }
    virtual void setColorIndex(int v) { colorIndex = v; }
    virtual int getDiceDotNum() const { return diceDotNum; }
    virtual void setDiceDotNum(int v) { diceDotNum = v; }
    virtual int getShotIndex() const { return shotIndex; }
    virtual void setShotIndex(int v) { shotIndex = v; }
    virtual bool getIsIgnore() const { return isIgnore; }
    virtual void setIsIgnore(bool v) { isIgnore = v; }
    virtual bool getIsCanAttack() const { return isCanAttack; }
    virtual void setIsCanAttack(bool v) { isCanAttack = v; }

    bool isTalvex() const { return diceDotNum > kMaxFaceDots; }
    float getAttackTimer() const { return attackTimer; }
    float getAttackDelay() const { return attackDelay; }
    const std::vector<DiceDot*>& getDiceDots() const { return diceDots; }
    eng::Sprite* getBodySpr() const { return bodySpr; }
    eng::Sprite* getEdgeSpr() const { return edgeSpr; }
    eng::Sprite* getMixAreaSpr() const { return mixAreaSpr; }
    // Null until the die first shows its mark.
    eng::Sprite* getMarkSpr() const { return markSpr; }

private:
    void generateDiceSpr();
    void generateEdgeSpr();
    void generateShadow();
    void generateDot();
    void renewAttackDelay();
    size_t missilesInFlight() const;
    // Adds the pips to the colour's total while the battle counts pips, remembering what it added.
    void countDots();
    // Takes off what countDots added, if that battle still owns the totals.
    void uncountDots();

    std::vector<DiceDot*> diceDots;
    eng::Sprite* bodySpr = nullptr;
    eng::Sprite* edgeSpr = nullptr;
    eng::Sprite* shadowSpr = nullptr;
    eng::Sprite* mixAreaSpr = nullptr;
    eng::Sprite* markSpr = nullptr;
    bool pipsOnRing = false;  // the pips are drawn around the mark
    int posIndex = 0;
    int colorIndex = 0;
    int diceDotNum = 1;
    int shotIndex = 0;
    int shotsThisFrame = 0;
    bool isIgnore = false;
    bool isCanAttack = false;
    float attackTimer = 0;
    float attackDelay = 1.0f;
    // What this die added to the pip totals, and in which battle (0: nothing).
    uint32_t countedBattle = 0;
    int countedColour = 0;
    int countedPips = 0;
};
