// A tiny additive synthesiser for the game's sound effects: tones with pitch glides,
// bell partials and filtered noise, each under an attack/decay envelope.
// Noise comes from a fixed-seed generator, so every build writes the same sounds.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen::synth {

inline constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Soft };  // Soft: sine with a little 3rd and 5th harmonic

struct Envelope {
    double attack;  // seconds to full level
    double decay;   // exponential decay rate per second after the attack
};

struct Tone {
    double start, length;     // seconds
    double freqFrom, freqTo;  // Hz, glided exponentially
    double gain;
    Wave wave = Wave::Sine;
    Envelope env = {0.004, 8};
};

struct Noise {
    double start, length;
    double gain;
    double lowFrom, lowTo;  // low-pass cutoff glide, Hz
    double highCut = 0;     // high-pass cutoff, Hz; 0 keeps the lows
    Envelope env = {0.002, 20};
};

class Track {
public:
    explicit Track(double seconds);
    void add(const Tone& tone);
    void add(const Noise& noise);
    // Three inharmonic partials that ring like a small bell.
    void bell(double start, double freq, double length, double gain);
    // Scales to the peak and softens the first and last milliseconds against clicks.
    void finish(double peak);
    const std::vector<float>& samples() const { return samples_; }

private:
    std::vector<float> samples_;
    std::uint32_t noiseState_ = 0x5eed1234u;
};

}  // namespace assetgen::synth
