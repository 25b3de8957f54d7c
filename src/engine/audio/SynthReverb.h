#pragma once
// A small stereo room (parallel damped combs into allpasses, after the classic
// Schroeder/Moorer design). Mono in, stereo out, added into the output buffers.
#include <cstddef>
#include <vector>

namespace engine {

class SynthReverb {
public:
    // `room` 0..1 sets the decay time, `damping` 0..1 dulls the tail.
    SynthReverb(float sampleRate, float room, float damping);

    // Reads `frames` samples of `input`; adds the wet signal times `wet` to left/right.
    void Process(const float* input, float* left, float* right, size_t frames, float wet);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t index = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> buffer;
        size_t index = 0;
    };

    float _feedback;
    float _damping;
    std::vector<Comb> _combs[2];
    std::vector<Allpass> _allpasses[2];
};

} // namespace engine
