#include "engine/audio/SynthEnvelope.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Per-sample coefficient that brings a segment from 1 to about its target in `seconds`.
float Coefficient(float seconds, float sampleRate, float overshoot) {
    float samples = std::max(1.0f, seconds * sampleRate);
    // ln((1 + overshoot) / overshoot) time constants fit into the segment.
    return std::exp(-std::log((1.0f + overshoot) / overshoot) / samples);
}

} // namespace

SynthEnvelope::SynthEnvelope(float attack, float decay, float sustain, float release, float sampleRate)
    : _attackStep(1.0f / std::max(1.0f, attack * sampleRate)),
      _decayCoef(Coefficient(decay, sampleRate, kOvershoot)),
      _releaseCoef(Coefficient(release, sampleRate, kOvershoot)),
      _sustain(std::clamp(sustain, 0.0f, 1.0f)) {}

void SynthEnvelope::NoteOff() {
    if (_stage != Stage::Done) _stage = Stage::Release;
}

} // namespace engine
