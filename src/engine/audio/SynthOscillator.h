#pragma once
// Waveforms for the synthesiser. Phase runs over [0, 1) per cycle; `step` is the phase
// advance per sample (frequency / sample rate), used to band-limit the edges of the
// saw and pulse waves (polyBLEP), which keeps high notes free of harsh aliasing.
// Everything here is inline: it runs once per sample per voice.
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

enum class SynthWave : uint8_t { Sine, Triangle, Square, Saw, Noise };

class SynthOscillator {
public:
    static constexpr int kTableSize = 4096;

    // Table sine with linear interpolation, accurate to about 1e-6.
    static float Sine(float phase) {
        const float* table = SineTable().data();
        float pos = Wrap(phase) * static_cast<float>(kTableSize);
        int index = static_cast<int>(pos);
        if (index >= kTableSize) index = kTableSize - 1;
        float frac = pos - static_cast<float>(index);
        float a = table[index];
        return a + (table[index + 1] - a) * frac;
    }

    // Starts at 0 and rises, like the sine.
    static float Triangle(float phase) {
        float t = Wrap(phase);
        if (t < 0.25f) return 4.0f * t;
        if (t < 0.75f) return 2.0f - 4.0f * t;
        return 4.0f * t - 4.0f;
    }

    // Band-limited pulse with duty cycle `width` (0.5 is a square), free of DC.
    static float Pulse(float phase, float step, float width) {
        width = width < 0.05f ? 0.05f : (width > 0.95f ? 0.95f : width);
        float t = Wrap(phase);
        float v = t < width ? 1.0f : -1.0f;
        v += PolyBlep(t, step);
        float t2 = t + 1.0f - width;
        if (t2 >= 1.0f) t2 -= 1.0f;
        v -= PolyBlep(t2, step);
        return v - (2.0f * width - 1.0f);
    }

    // Band-limited saw: falls from 1 to -1 at phase 0, rises through 0 at phase 0.5
    // (voices start saws at phase 0.5 so they set off from 0 like the other waves).
    static float Saw(float phase, float step) {
        float t = Wrap(phase);
        return 2.0f * t - 1.0f - PolyBlep(t, step);
    }

    // One sample of `wave`; Noise is not a periodic wave and gives 0 here.
    static float Sample(SynthWave wave, float phase, float step, float width) {
        switch (wave) {
        case SynthWave::Sine: return Sine(phase);
        case SynthWave::Triangle: return Triangle(phase);
        case SynthWave::Square: return Pulse(phase, step, width);
        case SynthWave::Saw: return Saw(phase, step);
        case SynthWave::Noise: return 0.0f;
        }
        return 0.0f;
    }

private:
    static float Wrap(float phase) {
        if (phase >= 0.0f && phase < 1.0f) return phase; // the usual case, no floor needed
        if (phase >= 1.0f && phase < 2.0f) return phase - 1.0f;
        return phase - std::floor(phase);
    }

    static float PolyBlep(float t, float step) {
        if (t < step) {
            t /= step;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - step) {
            t = (t - 1.0f) / step;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }

    static const std::array<float, kTableSize + 1>& SineTable() {
        static const std::array<float, kTableSize + 1> table = MakeSineTable();
        return table;
    }
    static std::array<float, kTableSize + 1> MakeSineTable();
};

// Deterministic white noise in [-1, 1] (xorshift32).
class SynthNoise {
public:
    explicit SynthNoise(uint32_t seed) : _state(seed != 0 ? seed : 0x9E3779B9u) {}
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(static_cast<int32_t>(_state)) * (1.0f / 2147483648.0f);
    }

private:
    uint32_t _state;
};

} // namespace engine
