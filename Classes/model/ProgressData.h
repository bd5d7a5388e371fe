// What the saved run remembers of the run's progress: wave number, coins and spawn counter.
#pragma once

#include <cstdint>

class ProgressData {
public:
    ProgressData() = default;
    ProgressData(int64_t stage, int64_t coins, int64_t spawnCnt)
        : stageNum(stage), coin(coins), diceSpawnCnt(spawnCnt) {}

    int64_t stageNum = 0;
    int64_t coin = 0;
    int64_t diceSpawnCnt = 0;
};
