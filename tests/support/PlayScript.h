// The scripted player of the crash tests, one launch on a fresh install: from the menu into a run; for
// nine waves it buys dice and tries every merge between waves; from the eighth to the fourteenth it
// buys upgrades between waves and one more during each wave; then it only presses start, so the waves
// grow past the board, a wave is lost, the extra chance is taken, the wave is lost again and the run
// ends. The start button's place is also the result scene's home button and the menu's play button,
// so the same presses carry on through the result scene and the menu into new runs, and from the
// thirtieth press on it buys dice again in those. Positions are the layout's fixed design units.
#pragma once

#include <string>

class PlayScript {
public:
    // Presses of the start button, one wave (or scene change) each.
    static constexpr int kCycles = 40;

    // The script text of the first `cycles` presses; `end` gets the engine time its last command needs.
    static std::string text(double& end, int cycles = kCycles);
};
