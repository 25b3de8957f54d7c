/*
 * Turns a cutoff in Hz into the one-pole smoothing coefficient, where 1 passes the input unchanged
 * and smaller values smooth more.
 */
#include "engine/audio/SynthFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

void SynthFilter::SetLowPass(float cutoffHz, float sampleRate) {
    float nyquistSafe = 0.45f * sampleRate;
    if (cutoffHz >= nyquistSafe) {
        _coef = 1.0f;
        return;
    }
    float hz = std::max(cutoffHz, 5.0f);
    _coef = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * hz / sampleRate);
}

} // namespace engine
