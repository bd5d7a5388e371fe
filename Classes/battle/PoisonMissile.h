// The green die's shot: each hit adds the colour's element value to the poison damage the target
// takes every second, for good.
#pragma once

#include <string>

#include "battle/BaseMissile.h"

class PoisonMissile : public BaseMissile {
public:
    PoisonMissile();
    std::string className() const override { return "PoisonMissile"; }

    void dataInit() override;
    void die() override;
    void attackToTarget() override;
    float getPoisonValue() const { return poisonValue; }

    void PoisonEffect();
    void PoisonAttack();

private:
    float poisonValue = 0;
};
