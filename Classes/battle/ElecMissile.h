// The yellow die's shot: the target takes the hit, then lightning jumps to up to the colour's element
// value of other enemies drawn at random from the whole live list (never the target, never one twice),
// each taking the full damage without a hit sound.
#pragma once

#include <string>

#include "battle/BaseMissile.h"

class ElecMissile : public BaseMissile {
public:
    ElecMissile();
    std::string className() const override { return "ElecMissile"; }

    void dataInit() override;
    void die() override;
    void attackToTarget() override;
    int getChainCnt() const { return chainCnt; }

    void elecAttack();
    // The paint splash in the electric colour, shifted by `offset` from the missile.
    void elecEffect(eng::Vec2 offset);
    // The bolt from the struck target to the victim at scene point `p`.
    void elecChain(eng::Vec2 p);

private:
    int chainCnt = 0;
};
