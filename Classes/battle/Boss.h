// The enemy of every tenth wave: larger, faster and tougher than an ordinary enemy, and worth
// ten coins per wave number. It walks and suffers effects exactly like an ordinary enemy.
#pragma once

#include <string>

#include "battle/Enemy.h"

class Boss : public Enemy {
public:
    Boss();
    std::string className() const override { return "Boss"; }

    void die() override;
    void generateSpr() override;
    void generateEnemyEffect() override;
    void generateHpLabel() override;
    bool isBoss() const override { return true; }
};
