// The dark die's shot: outside boss waves, a chance in per cent (the colour's element value) that
// the target dies outright.
#pragma once

#include <string>

#include "battle/BaseMissile.h"

class DeathMissile : public BaseMissile {
public:
    DeathMissile();
    std::string className() const override { return "DeathMissile"; }

    void dataInit() override;
    void die() override;
    void attackToTarget() override;
    float getDeathChance() const { return deathChance; }

    void deathEffect();
    void deathAttack();

private:
    float deathChance = 0;
};
