// The per-frame step that lets every ready die shoot at the enemies on the path. A plain object owned
// by the battle scene; it holds the path and the board but owns neither (both belong to the scene).
#pragma once

class Board;
class EnemyWay;

class LinkControl {
public:
    void setLink(EnemyWay* way, Board* board);
    // The per-frame step; shots depend on the dice's own timers, not on the step.
    void update(float /*dt*/) { updateBoardAttackToEnemy(); }
    // A die that built up several intervals in one step fires several shots in it. With no enemy on
    // the path nothing fires and every die keeps its readiness.
    void updateBoardAttackToEnemy();

private:
    EnemyWay* enemyWay = nullptr;
    Board* board = nullptr;
};
