// The ten sound effects of the catalogue, each a short synthesised clip:
// hits are clicks with a falling pitch, the merge and result are bell chimes, the
// wave start is a rising jingle, the game over a falling one, the swipe a whoosh.
#include <string>

#include "Art.h"
#include "Mp3.h"
#include "Synth.h"

namespace assetgen {

namespace {

using synth::Noise;
using synth::Tone;
using synth::Track;
using synth::Wave;

constexpr double kPeak = 0.8;

void save(AssetWriter& out, const std::string& name, Track& track) {
    track.finish(kPeak);
    out.bytes("sound/" + name + ".mp3", encodeMp3(track.samples(), synth::kRate));
}

// Three hits that differ in pitch and body, so rapid hits do not sound mechanical.
void hit(AssetWriter& out, int variant) {
    Track t(0.16);
    const double top = 900 - 140 * variant;
    t.add(Tone{0, 0.12, top, top * 0.35, 0.8, variant == 2 ? Wave::Triangle : Wave::Soft, {0.002, 34}});
    t.add(Noise{0, 0.03, 0.35, 5000, 1500, 300, {0.001, 90}});
    t.add(Tone{0, 0.1, 190, 90, 0.35 + 0.1 * variant, Wave::Sine, {0.003, 30}});
    save(out, "attack" + std::to_string(variant), t);
}

void button(AssetWriter& out) {
    Track t(0.09);
    t.add(Tone{0, 0.08, 1320, 1180, 0.7, Wave::Sine, {0.002, 45}});
    t.add(Tone{0, 0.05, 2640, 2400, 0.2, Wave::Sine, {0.001, 70}});
    t.add(Noise{0, 0.006, 0.2, 6000, 6000, 1000, {0.0005, 300}});
    save(out, "btn", t);
}

// Only the boss plays it: a heavier burst with a falling boom under it.
void enemyDie(AssetWriter& out) {
    Track t(0.7);
    t.add(Noise{0, 0.65, 0.9, 7000, 250, 0, {0.003, 6}});
    t.add(Tone{0, 0.55, 160, 42, 0.9, Wave::Sine, {0.004, 5}});
    t.bell(0.05, 660, 0.5, 0.2);
    save(out, "enemydie", t);
}

void gameOver(AssetWriter& out) {
    Track t(1.9);
    const double notes[4] = {392.0, 311.13, 261.63, 196.0};
    for (int i = 0; i < 4; ++i) {
        const double start = i * 0.32;
        const double length = i == 3 ? 1.0 : 0.34;
        t.add(Tone{start,
                   length,
                   notes[i],
                   notes[i] * (i == 3 ? 0.97 : 1.0),
                   0.6,
                   Wave::Triangle,
                   {0.012, i == 3 ? 2.5 : 4.0}});
        t.add(Tone{start, length, notes[i] / 2, notes[i] / 2, 0.25, Wave::Sine, {0.02, 3.0}});
    }
    save(out, "gameover", t);
}

void mix(AssetWriter& out) {
    Track t(0.75);
    t.add(Tone{0, 0.14, 300, 620, 0.45, Wave::Sine, {0.01, 14}});
    t.bell(0.06, 1046.5, 0.5, 0.5);
    t.bell(0.14, 1568.0, 0.5, 0.45);
    t.bell(0.22, 2093.0, 0.5, 0.35);
    save(out, "mix", t);
}

void result(AssetWriter& out) {
    Track t(1.7);
    const double chord[4] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) {
        t.bell(i * 0.13, chord[i], 1.2, 0.45);
    }
    t.add(Tone{0.4, 1.2, 261.63, 261.63, 0.2, Wave::Soft, {0.08, 2.2}});
    save(out, "result", t);
}

void swipe(AssetWriter& out) {
    Track t(0.34);
    t.add(Noise{0, 0.32, 1.0, 700, 6000, 400, {0.12, 9}});
    save(out, "swipe", t);
}

// Goes to the music channel at every wave start: a short rising fanfare.
void waveStart(AssetWriter& out) {
    Track t(1.3);
    const double melody[4] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) {
        const double start = i * 0.13;
        const double length = i == 3 ? 0.75 : 0.14;
        t.add(Tone{start, length, melody[i], melody[i], 0.5, Wave::Soft, {0.006, i == 3 ? 3.0 : 6.0}});
        t.add(Tone{start, length, melody[i] / 2, melody[i] / 2, 0.22, Wave::Triangle, {0.01, 4.0}});
    }
    t.add(Noise{0.39, 0.2, 0.15, 8000, 3000, 2000, {0.002, 18}});
    save(out, "wavestart", t);
}

}  // namespace

void writeSounds(AssetWriter& out) {
    for (int variant = 1; variant <= 3; ++variant) {
        hit(out, variant);
    }
    button(out);
    enemyDie(out);
    gameOver(out);
    mix(out);
    result(out);
    swipe(out);
    waveStart(out);
}

}  // namespace assetgen
