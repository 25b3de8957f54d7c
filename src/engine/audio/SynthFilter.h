#pragma once
// One-pole filters: a gentle 6 dB/octave slope, cheap enough to run per voice.
namespace engine {

class SynthFilter {
public:
    // Cutoffs above about 0.45 of the sample rate leave the low-pass open.
    void SetLowPass(float cutoffHz, float sampleRate);
    float LowPass(float x) {
        _low += _coef * (x - _low);
        return _low;
    }
    // High-pass as the input minus its own low-passed part.
    float HighPass(float x) { return x - LowPass(x); }
    void Reset() { _low = 0.0f; }

private:
    float _coef = 1.0f;
    float _low = 0.0f;
};

} // namespace engine
