/*
 * Hands the path's live enemy list to every die that is ready to shoot.
 */
#include "battle/LinkControl.h"

#include "battle/Board.h"
#include "battle/DiceTower.h"
#include "battle/EnemyWay.h"

void LinkControl::setLink(EnemyWay* way, Board* b) {
    enemyWay = way;
    board = b;
}

// Needs setLink first. A die's inner loop ends only once attackEnemy has used up its readiness.
void LinkControl::updateBoardAttackToEnemy() {
    EnemyList* enemies = enemyWay->getEnemies();
    if (enemies->empty()) return;
    for (DiceTower* die : *board->getDices()) {
        while (die->getIsCanAttack()) die->attackEnemy(enemies);
    }
}
