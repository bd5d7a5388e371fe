// The enemies' path around the board: starts a wave, spawns its enemies one per second of game time at
// the top of the left leg, advances every live enemy each frame, keeps the one list of live enemies that
// all dice and missiles shoot at, and tells the battle scene whether the wave is cleared or lost.
//
// The live list is allocated once and never replaced: getEnemies() hands out its address, and the link
// step, the dice and every missile see removals at once. The enemies are children of this node; the list
// holds plain pointers and drops an enemy in the frame its ignore flag is set (the enemy removes itself
// from the scene after its death animation), so it never holds a freed enemy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

class Enemy;
class EnemyWayBg;

using EnemyList = std::vector<Enemy*>;

class EnemyWay : public eng::Node {
public:
    EnemyWay();
    std::string className() const override { return "EnemyWay"; }

    // Called by the battle scene with the scaled time step while the battle runs.
    void update(float dt) override;

    void waveStart();
    // True once every enemy of the wave was removed; clears the boss-wave flag as it says so.
    bool isClear();
    bool isFail() const { return isFailed; }
    void showOnWay();
    void showOffWay();
    // The enemies hop off the bottom of the screen over 3 * t; the list is emptied at once.
    void gameOverAction(float t);
    EnemyList* getEnemies() { return enemies.get(); }

    int64_t getCleanCnt() const { return cleanCnt; }
    int32_t getSpawnCnt() const { return spawnCnt; }
    EnemyWayBg* getWayBg() const { return wayBg; }

private:
    void updateSpawnEnemy(float dt);
    void updateEnemyClean();
    void spawnEnemy();
    void spawnBoss();
    void placeSpawned(Enemy* enemy);
    void generateBg();

    eng::Size visibleSize;
    std::unique_ptr<EnemyList> enemies;
    EnemyWayBg* wayBg = nullptr;
    int64_t cleanCnt = 0;
    bool isFailed = false;
    int32_t spawnCnt = 0;
    float spawnTimer = 0;
    float spawnDelay = 1.0f;
};
