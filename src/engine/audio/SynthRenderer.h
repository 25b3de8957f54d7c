#pragma once
// Turns a SynthScore into an AudioClip: every note through its instrument, a shared
// reverb, then levelling and a soft limiter.
//
// A looping piece is rendered past its end by `tailSeconds`, and that overhang (held
// notes, releases, reverb) is mixed back onto its start, so the last frame runs into
// the first exactly as if the piece had been played twice in a row. The limiter has no
// memory, so it cannot break the seam either.
#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthScore.h"

#include <string>
#include <vector>

namespace engine {

struct SynthMix {
    enum class Level { Rms, Peak };

    bool loop = false;
    Level level = Level::Rms;
    float levelDb = -12.0f;   // target RMS or peak before limiting, dBFS
    float ceilingDb = -1.0f;  // the limiter never lets a sample above this
    float reverbWet = 0.3f;
    float reverbRoom = 0.6f;
    float reverbDamping = 0.5f;
    double tailSeconds = 3.0; // loops only: overhang rendered and wrapped to the start
    double fadeOutSeconds = 0.004; // one-shots only: fade at the very end
};

class SynthRenderer {
public:
    explicit SynthRenderer(int sampleRate = AudioClip::kSampleRate) : _sampleRate(sampleRate) {}

    AudioClip Render(std::string name, const SynthScore& score, const SynthMix& mix) const;
    // The mixed, wrapped stereo signal before levelling: left and right planes.
    void Mix(const SynthScore& score, const SynthMix& mix, std::vector<float>& left,
             std::vector<float>& right) const;

private:
    int _sampleRate;
};

} // namespace engine
