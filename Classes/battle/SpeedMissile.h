// The grey die's shot: a plain hit. The grey colour's power is its die's faster firing.
#pragma once

#include <string>

#include "battle/BaseMissile.h"

class SpeedMissile : public BaseMissile {
public:
    SpeedMissile();
    std::string className() const override { return "SpeedMissile"; }

    void dataInit() override;
    void die() override;
    void attackToTarget() override;

    void speedEffect();
    // Nothing: the power is in the interval.
    void speedAttack();
};
