// The blue die's shot: each hit slows the target for good by the colour's element value in
// hundredths (the slow's floor is the enemy's).
#pragma once

#include <string>

#include "battle/BaseMissile.h"

class IceMissile : public BaseMissile {
public:
    IceMissile();
    std::string className() const override { return "IceMissile"; }

    void dataInit() override;
    void die() override;
    void attackToTarget() override;
    float getIcedValue() const { return icedValue; }

    void IceEffect();
    void IceAttack();

private:
    float icedValue = 0;
};
