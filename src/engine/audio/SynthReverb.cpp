/*
 * Adds reverberation to a stereo pair from one mono send. For each channel the input feeds four
 * parallel feedback combs, whose sum then passes through two allpass filters in series. Buffers,
 * positions and damping stores live in the filters, so the sound carries on across blocks and
 * across calls to Process. The output is added to what the channels already hold.
 */
#include "engine/audio/SynthReverb.h"

#include <algorithm>

namespace engine {

namespace {

// Delay lengths in samples at 44.1 kHz; mutually prime-ish so the echoes smear.
constexpr int kCombLengths[] = {1116, 1277, 1422, 1557};
constexpr int kAllpassLengths[] = {556, 341};
// Extra delay for the right channel, 1139 against 1116 samples in the first comb, so the two sides
// differ although the input is mono.
constexpr int kStereoSpread = 23;

} // namespace

// Room maps to a feedback of 0.7 to 0.98. Staying below 1 is what makes the echoes die away.
SynthReverb::SynthReverb(float sampleRate, float room, float damping)
    : _feedback(0.7f + 0.28f * std::clamp(room, 0.0f, 1.0f)), _damping(std::clamp(damping, 0.0f, 1.0f) * 0.4f) {
    float scale = sampleRate / 44100.0f;
    for (int ch = 0; ch < 2; ++ch) {
        for (int length : kCombLengths) {
            Comb c;
            // Delays keep their duration at other rates: at 48 kHz, 1116 samples become 1214. The
            // minimum of 1 matters because Process reads a buffer before it checks for the wrap.
            c.buffer.assign(static_cast<size_t>(std::max(1.0f, (length + ch * kStereoSpread) * scale)), 0.0f);
            _combs[ch].push_back(std::move(c));
        }
        for (int length : kAllpassLengths) {
            Allpass a;
            a.buffer.assign(static_cast<size_t>(std::max(1.0f, (length + ch * kStereoSpread) * scale)), 0.0f);
            _allpasses[ch].push_back(std::move(a));
        }
    }
}

void SynthReverb::Process(const float* input, float* left, float* right, size_t frames, float wet) {
    float* outputs[2] = {left, right};
    // The quarter makes up for summing four combs.
    const float gain = wet * 0.25f;
    const float feedback = _feedback;
    const float damping = _damping;
    // One filter at a time over a block keeps each inner loop tight.
    constexpr size_t kBlock = 4096;
    float sum[kBlock];
    for (size_t begin = 0; begin < frames; begin += kBlock) {
        const size_t n = std::min(kBlock, frames - begin);
        const float* in = input + begin;
        for (int ch = 0; ch < 2; ++ch) {
            // The four combs run side by side: independent chains keep the CPU busy.
            Comb* c = _combs[ch].data();
            // The loop is unrolled for exactly four combs, so a change to the number of
            // kCombLengths entries must be matched here.
            float* b0 = c[0].buffer.data();
            float* b1 = c[1].buffer.data();
            float* b2 = c[2].buffer.data();
            float* b3 = c[3].buffer.data();
            size_t i0 = c[0].index, i1 = c[1].index, i2 = c[2].index, i3 = c[3].index;
            const size_t n0 = c[0].buffer.size(), n1 = c[1].buffer.size(), n2 = c[2].buffer.size(),
                         n3 = c[3].buffer.size();
            float s0 = c[0].store, s1 = c[1].store, s2 = c[2].store, s3 = c[3].store;
            for (size_t i = 0; i < n; ++i) {
                const float x = in[i];
                // The old sample is read before its slot is overwritten, which makes the delay
                // equal to the buffer's length.
                const float y0 = b0[i0], y1 = b1[i1], y2 = b2[i2], y3 = b3[i3];
                // A low-pass inside the feedback path: the higher the damping, the faster the
                // treble fades with each echo. At 0 the delayed sample passes unchanged.
                s0 = y0 + (s0 - y0) * damping;
                s1 = y1 + (s1 - y1) * damping;
                s2 = y2 + (s2 - y2) * damping;
                s3 = y3 + (s3 - y3) * damping;
                b0[i0] = x + s0 * feedback;
                b1[i1] = x + s1 * feedback;
                b2[i2] = x + s2 * feedback;
                b3[i3] = x + s3 * feedback;
                if (++i0 == n0) i0 = 0;
                if (++i1 == n1) i1 = 0;
                if (++i2 == n2) i2 = 0;
                if (++i3 == n3) i3 = 0;
                sum[i] = (y0 + y1) + (y2 + y3);
            }
            // The local copies must be written back, or the next block would resume at stale
            // positions.
            c[0].index = i0, c[1].index = i1, c[2].index = i2, c[3].index = i3;
            c[0].store = s0, c[1].store = s1, c[2].store = s2, c[3].store = s3;
            for (Allpass& a : _allpasses[ch]) {
                float* buf = a.buffer.data();
                const size_t size = a.buffer.size();
                size_t idx = a.index;
                for (size_t i = 0; i < n; ++i) {
                    float b = buf[idx];
                    float x = sum[i];
                    buf[idx] = x + b * 0.5f;
                    // Works in place, so the second allpass takes the first one's output as its
                    // input.
                    sum[i] = b - x;
                    if (++idx == size) idx = 0;
                }
                a.index = idx;
            }
            float* out = outputs[ch] + begin;
            for (size_t i = 0; i < n; ++i) out[i] += sum[i] * gain;
        }
    }
}

} // namespace engine
