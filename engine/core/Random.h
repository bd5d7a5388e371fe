// The process's random numbers, in two MT19937 streams: one for what decides play, one for what only
// shows or sounds (a splash's angle, which hit sound plays). How often a cosmetic draw happens may
// follow the frame rate; kept apart, it can never shift the draws that decide a battle. Both are
// seeded once from the random device unless a seed is set first (the headless driver's --seed), and
// one seed gives both, so a seeded run is repeatable whole.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace eng {

class Random {
public:
    // Both streams as they stand. A second game played in the same process (a watched replay) swaps
    // its own in for its frames, so the player's draws go on from where they were.
    struct Streams {
        std::mt19937 gameplay;
        std::mt19937 cosmetic;
        bool seeded = false;
        bool operator==(const Streams&) const = default;
    };
    static void swapStreams(Streams& other);

    // Seeds both streams: the gameplay stream with `s` itself, the cosmetic one with a value derived
    // from it.
    static void seed(uint32_t s);
    // Seeds the gameplay stream alone (a run's seed from outside); the cosmetic one goes on.
    static void seedGameplay(uint32_t s);
    // The gameplay stream's whole state as text (the standard's form of MT19937), so a run log can
    // start a replay on the very draws the run had; restoring false text changes nothing.
    static std::string gameplayState();
    static bool restoreGameplay(const std::string& state);
    // The same for the cosmetic stream, so a replay also shows and sounds as the run did.
    static std::string cosmeticState();
    static bool restoreCosmetic(const std::string& state);
    // The state the gameplay stream has right after seedGameplay(s).
    static std::string gameplayStateFor(uint32_t s);

    // Gameplay: uniform whole number in [lo, hi], both ends included.
    static int intIn(int lo, int hi);
    // Gameplay: uniform float in [lo, hi).
    static float floatIn(float lo, float hi);

    // The same draws from the cosmetic stream.
    static int cosmeticIntIn(int lo, int hi);
    static float cosmeticFloatIn(float lo, float hi);
};

}  // namespace eng
