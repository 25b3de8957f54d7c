#pragma once
// Renders one note of one instrument, adding it into stereo buffers.
#include "engine/audio/SynthInstrument.h"

#include <cstddef>
#include <cstdint>

namespace engine {

struct SynthVoiceOutput {
    float* left = nullptr;
    float* right = nullptr;
    float* send = nullptr; // mono reverb send; may be null
    size_t frames = 0;     // room in the buffers from the note's first frame on
};

class SynthVoice {
public:
    // Most notes a voice plays at once (a chord sharing one envelope and filter).
    static constexpr size_t kMaxPitches = 4;

    // Plays `instrument` at `frequencyHz` for `gateFrames` frames, then lets it ring out
    // through its release (never past `out.frames`). Returns the frames written.
    static size_t Render(const SynthInstrument& instrument, double frequencyHz, float velocity, float pan,
                         size_t gateFrames, uint32_t seed, float sampleRate, const SynthVoiceOutput& out);
    // The same for up to kMaxPitches notes struck and released together; sounds like
    // one voice per note (the noise source, being pitchless, is shared).
    static size_t RenderChord(const SynthInstrument& instrument, const double* frequenciesHz, size_t count,
                              float velocity, float pan, size_t gateFrames, uint32_t seed, float sampleRate,
                              const SynthVoiceOutput& out);
};

} // namespace engine
