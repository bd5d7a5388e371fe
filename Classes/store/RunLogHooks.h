// Where the game tells whoever keeps the run logs (the app's keeper, or a verifier's replay) that a
// run begins or ends, since only the game knows: a run begins when a new run's battle is built, and
// ends when the store marks it over for good (a game over with no extra chance taken, a give-up).
#pragma once

class RunLogHooks {
public:
    virtual ~RunLogHooks() = default;
    // The launch has prepared the store and is about to open its first scene.
    virtual void storePrepared() {}
    // A new run's battle is about to be built: nothing of it is drawn or saved yet.
    virtual void runStarts() = 0;
    // Right after the write that ended the run, in the same frame.
    virtual void runEnds() = 0;
};
