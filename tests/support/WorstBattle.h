// The heaviest battle a run can reach, built as the player meets it: a saved run of 25 six-pip dice
// in every colour at one upgrade level, resumed by the battle scene, its wave started with 60 slowed
// enemies on the path and the fast button at 12 times speed. The wave is a boss wave, so no enemy is
// killed outright and it never ends; recycle() replaces enemies near the end of the path with fresh
// ones at its head, so all 60 stay on it. Needs a BattleBenchStage alive around it.
#pragma once

#include <cstddef>
#include <cstdint>

class GameScene;
class Board;

class WorstBattle {
public:
    // Builds the scene and starts the wave; game() is null when the scene was not built. The scene's
    // own update is off: the caller steps it with game()->update(), then the engine frame.
    explicit WorstBattle(int64_t level);

    GameScene* game() const { return game_; }
    // One whole frame: the battle's step, then the engine's (timers, actions, draw list, releases).
    void frame();
    // Keeps 60 live enemies on the path, off its last stretch; every few frames is enough.
    void recycle();
    // True while the wave runs, as it must for the whole of a run.
    bool waveRuns() const;
    static size_t missilesInFlight(Board* board);

private:
    GameScene* game_ = nullptr;
};
