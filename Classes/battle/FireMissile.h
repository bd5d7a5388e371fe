// The red die's shot: the target and every other living enemy within the splash radius of the
// target take the full damage.
#pragma once

#include <string>

#include "battle/BaseMissile.h"

class FireMissile : public BaseMissile {
public:
    FireMissile();
    std::string className() const override { return "FireMissile"; }

    void dataInit() override;
    void die() override;
    void attackToTarget() override;
    float getFireRange() const { return fireRange; }

    void fireEffect();
    void fireAttack();

private:
    void splashDamage();

    float fireRange = 0;
};
