// The synthesiser's voices. Everything is mixed in floats and scaled once at the end.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen::synth {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

// Envelope level at t seconds into a voice: a linear attack, then exponential decay. With {0.01,
// 14} it is 0.5 at 5 ms, 1 at 10 ms and about 0.25 at 110 ms. A zero attack starts at full level
// and avoids dividing by zero.
double level(const Envelope& env, double t, double length) {
    if (t < 0 || t >= length) {
        return 0;
    }
    const double rise = env.attack > 0 ? std::min(1.0, t / env.attack) : 1.0;
    const double fall = std::exp(-env.decay * std::max(0.0, t - env.attack));
    // A short release at the very end keeps long notes from stopping with a click.
    const double tail = std::min(1.0, (length - t) / 0.005);
    return rise * fall * tail;
}

double waveAt(Wave wave, double phase) {
    switch (wave) {
        case Wave::Triangle: {
            const double x = phase / twoPi;
            // The distance to the nearest whole turn runs from 0 to 0.5, so the wave is -1 at
            // phase 0, 0 at a quarter turn and 1 at half a turn.
            return 4 * std::abs(x - std::floor(x + 0.5)) - 1;
        }
        case Wave::Soft:
            return std::sin(phase) + 0.25 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase);
        case Wave::Sine:
        default:
            return std::sin(phase);
    }
}

// Step factor of a one-pole low-pass: about 0.51 for 5000 Hz and 0.04 for 300 Hz.
double onePole(double cutoff) { return 1 - std::exp(-twoPi * cutoff / kRate); }

}  // namespace

Track::Track(double seconds) : samples_(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

// Mixes into what is already there and cuts whatever runs past the track's end. Start must not be
// negative, and both frequencies must be above zero for the glide's ratio.
void Track::add(const Tone& tone) {
    const auto first = static_cast<std::size_t>(tone.start * kRate);
    const auto count = static_cast<std::size_t>(tone.length * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double freq = tone.freqFrom * std::pow(tone.freqTo / tone.freqFrom, t / tone.length);
        // Summing the phase sample by sample keeps the wave continuous while the frequency glides.
        phase += twoPi * freq / kRate;
        samples_[first + i] +=
            static_cast<float>(tone.gain * level(tone.env, t, tone.length) * waveAt(tone.wave, phase));
    }
}

void Track::add(const Noise& noise) {
    const auto first = static_cast<std::size_t>(noise.start * kRate);
    const auto count = static_cast<std::size_t>(noise.length * kRate);
    double low = 0;
    double lowForHigh = 0;
    for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The state lives in the track and wraps at 32 bits, so a second noise continues the
        // sequence and the order of calls affects the sound.
        noiseState_ = noiseState_ * 1664525u + 1013904223u;
        // The upper 24 bits are scaled to the range from -1 up to just below 1.
        const double white = (noiseState_ >> 8) / static_cast<double>(1u << 23) - 1.0;
        const double cutoff = noise.lowFrom * std::pow(noise.lowTo / noise.lowFrom, t / noise.length);
        low += onePole(cutoff) * (white - low);
        double out = low;
        if (noise.highCut > 0) {
            lowForHigh += onePole(noise.highCut) * (low - lowForHigh);
            // Taking away the low-passed part leaves the highs, which makes the pair a band-pass.
            out = low - lowForHigh;
        }
        samples_[first + i] += static_cast<float>(noise.gain * level(noise.env, t, noise.length) * out);
    }
}

// Higher partials are quieter, shorter and fade faster. Length must be above zero, and a freq
// above about 4080 Hz would push the 5.4 partial past half the sample rate.
void Track::bell(double start, double freq, double length, double gain) {
    add(Tone{start, length, freq, freq, gain, Wave::Sine, {0.002, 4.0 / length}});
    add(Tone{start, length * 0.6, freq * 2.76, freq * 2.76, gain * 0.35, Wave::Sine, {0.001, 9.0 / length}});
    add(Tone{start, length * 0.3, freq * 5.4, freq * 5.4, gain * 0.15, Wave::Sine, {0.001, 16.0 / length}});
}

// Call it once, after the last voice; a second call would fade the edges again. A silent track is
// left alone, as there is no peak to divide by.
void Track::finish(double peak) {
    float top = 0;
    for (const float s : samples_) {
        top = std::max(top, std::abs(s));
    }
    if (top <= 0) {
        return;
    }
    const auto gain = static_cast<float>(peak / top);
    // 88 samples, about 2 ms, but at most half the track so that the two fades cannot overlap.
    const std::size_t edge = std::min<std::size_t>(samples_.size() / 2, kRate / 500);
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        float fade = 1;
        if (i < edge) {
            fade = static_cast<float>(i) / static_cast<float>(edge);
        } else if (samples_.size() - i <= edge) {
            fade = static_cast<float>(samples_.size() - i - 1) / static_cast<float>(edge);
        }
        samples_[i] *= gain * fade;
    }
}

}  // namespace assetgen::synth
