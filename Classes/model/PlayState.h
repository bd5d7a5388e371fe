// What the battle's input may do right now: GameData's playState. Its numbers are the ones the
// headless dump writes. Every change goes through GameData::changePlayState, which allows only these
// moves:
//   Waiting -> Playing   the battle is built, the how-to page closes, the extra-chance offer is taken
//   Playing -> Options   the options view opens (between waves); Options -> Playing when it closes
//   Playing, Options -> Waiting   the how-to page opens; Playing -> Waiting also for the offer
//   Waiting -> Options   the how-to page opened from the options view closes
//   Playing, Waiting -> Over   the run is lost, or the offer is declined
// A move to the state it is in changes nothing.
#pragma once

enum class PlayState : int {
    Waiting = 0,  // the extra-chance offer or the how-to page is up
    Playing = 1,
    Over = 2,
    Options = 3,  // the options view is open
};

constexpr bool isPlayStateMove(PlayState from, PlayState to) {
    using enum PlayState;
    if (from == to) return true;
    switch (to) {
        case Waiting:
            return from == Playing || from == Options;
        case Playing:
            return from == Waiting || from == Options;
        case Options:
            return from == Playing || from == Waiting;
        case Over:
            return from == Playing || from == Waiting;
    }
    return false;
}
