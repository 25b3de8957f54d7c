/*
 * Synthesises one note or chord sample by sample and adds it to the caller's buffers. Render is a
 * chord of one; RenderChord uses the instrument's two waveforms to pick a ready-made RenderVoice
 * from a table. There the oscillators and noise are summed, filtered, shaped by one envelope and
 * spread over left, right and the optional send. All running state is local to the call, so a note
 * is rendered whole in one go and cannot be resumed. The loop ends when the envelope is done or
 * the buffers are full.
 */
#include "engine/audio/SynthVoice.h"

#include "engine/audio/SynthEnvelope.h"
#include "engine/audio/SynthFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Filter cutoff and pan are updated once per block of this many samples (1.5 ms).
constexpr size_t kBlock = 64;

// The squares of the two gains add up to 1, so loudness holds steady across the stereo field. Pan
// 0 gives an angle of pi/4 and about 0.707 on both sides; -1 gives left 1, right 0. Clamping lets
// callers add up several pans without checking the sum.
void PanGains(float pan, float& left, float& right) {
    float p = std::clamp(pan, -1.0f, 1.0f);
    float angle = (p + 1.0f) * 0.25f * std::numbers::pi_v<float>; // constant power
    left = std::cos(angle);
    right = std::sin(angle);
}

// Noise yields 0 here because it has no phase; RenderVoice adds it once per sample instead of once
// per pitch.
template <SynthWave W>
float Wave(float phase, float step, float width) {
    if constexpr (W == SynthWave::Sine) return SynthOscillator::Sine(phase);
    else if constexpr (W == SynthWave::Triangle) return SynthOscillator::Triangle(phase);
    else if constexpr (W == SynthWave::Square) return SynthOscillator::Pulse(phase, step, width);
    else if constexpr (W == SynthWave::Saw) return SynthOscillator::Saw(phase, step);
    else return 0.0f;
}

// The per-sample work, compiled once per pair of waveforms so the inner loop holds
// no waveform switch and every stage runs in one pass (their sample-to-sample chains
// then overlap instead of running back to back).
template <SynthWave W1, SynthWave W2>
size_t RenderVoice(const SynthInstrument& ins, const double* frequencies, size_t count, float velocity, float pan,
                   size_t gateFrames, uint32_t seed, float sampleRate, const SynthVoiceOutput& out) {
    constexpr bool kWave1 = W1 != SynthWave::Noise;
    constexpr bool kWave2 = W2 != SynthWave::Noise;
    SynthEnvelope env(ins.attack, ins.decay, ins.sustain, ins.release, sampleRate);
    SynthNoise noise(seed);
    SynthFilter low1;
    SynthFilter low2;
    SynthFilter high;
    if (ins.highPassHz > 0.0f) high.SetLowPass(ins.highPassHz, sampleRate);
    const bool useHigh = ins.highPassHz > 0.0f;
    // A fixed cutoff at or above 0.45 of the sample rate (21600 Hz at 48000) leaves the filter
    // out. With an envelope amount the filter stays in, since the cutoff may move down.
    const bool useLow = ins.lowPassHz < 0.45f * sampleRate || ins.lowPassEnvHz != 0.0f;
    const bool twoPole = useLow && ins.lowPassTwoPole;

    // Semitones and cents become a frequency ratio: 12 semitones give 2, 7 give about 1.498.
    const float interval2 = std::exp2((ins.wave2Semitones + ins.wave2Cents / 100.0f) / 12.0f);
    float step1[SynthVoice::kMaxPitches];
    float step2[SynthVoice::kMaxPitches];
    float phase1[SynthVoice::kMaxPitches];
    float phase2[SynthVoice::kMaxPitches];
    for (size_t k = 0; k < count; ++k) {
        phase1[k] = W1 == SynthWave::Saw ? 0.5f : 0.0f; // every wave sets off from 0
        phase2[k] = W2 == SynthWave::Saw ? 0.5f : 0.0f;
        // Steps are in cycles per sample: 440 Hz at 48000 is about 0.00917.
        step1[k] = static_cast<float>(frequencies[k] / sampleRate);
        step2[k] = step1[k] * interval2;
    }
    const float mix1 = ins.waveMix;
    const float mix2 = ins.wave2Mix;
    const float width = ins.pulseWidth;
    // A slot set to Noise hands its mix to the one noise source, so the noise level does not grow
    // with the number of pitches.
    const float noiseMix = ins.noiseMix + (W1 == SynthWave::Noise ? ins.waveMix : 0.0f) +
                           (W2 == SynthWave::Noise ? ins.wave2Mix : 0.0f);
    const bool useNoise = noiseMix != 0.0f;
    const float amp = ins.gain * velocity;
    const float send = out.send != nullptr ? ins.reverbSend : 0.0f;

    // Pitch sweep: the offset in semitones decays exponentially towards the note.
    float sweep = ins.pitchSweepSemitones;
    // After `pitchSweepTime` seconds about 37% of the offset is left: 12 semitones over 0.05 s at
    // 48000 are down to about 4.4 after 2400 samples. The floor of 1 keeps a zero time from
    // dividing by zero.
    const float sweepCoef = std::exp(-1.0f / std::max(1.0f, ins.pitchSweepTime * sampleRate));
    const bool useVibrato = ins.vibratoHz > 0.0f && ins.vibratoCents > 0.0f;
    const float vibratoStep = ins.vibratoHz / sampleRate;
    // The largest relative change in frequency: 50 cents give about 0.029, or 2.9% up and down.
    const float vibratoDepth = std::exp2(ins.vibratoCents / 1200.0f) - 1.0f;
    // The delay is clamped before the cast because converting a negative float to size_t is
    // undefined.
    const size_t vibratoStart = static_cast<size_t>(std::max(0.0f, ins.vibratoDelay) * sampleRate);
    // Vibrato fades in over a quarter of a second, 12000 samples at 48000, counted from its first
    // sample.
    const float vibratoFadeStep = 1.0f / (0.25f * sampleRate);
    float vibratoPhase = 0.0f;
    float vibratoFade = 0.0f;

    // The whole sounding time, for the pan sweep.
    const float soundingFrames = std::max(1.0f, static_cast<float>(gateFrames) + ins.release * sampleRate);
    float gainL = 0.0f;
    float gainR = 0.0f;
    PanGains(ins.pan + pan, gainL, gainR);

    size_t done = 0;
    while (done < out.frames && !env.Done()) {
        const size_t n = std::min(kBlock, out.frames - done);
        if (useLow) {
            // The envelope level is read once at the start of the block, so the cutoff moves in
            // steps of up to 64 samples.
            float cutoff = ins.lowPassHz + ins.lowPassEnvHz * env.Level();
            low1.SetLowPass(cutoff, sampleRate);
            low2.SetLowPass(cutoff, sampleRate);
        }
        if (ins.panSweep != 0.0f)
            PanGains(ins.pan + pan + ins.panSweep * static_cast<float>(done) / soundingFrames, gainL, gainR);
        const bool sweeping = sweep > 0.01f || sweep < -0.01f; // a hundredth of a semitone is inaudible
        // A cheap test for the whole block; the test inside the sample loop finds the exact start.
        const bool vibrating = useVibrato && done + n > vibratoStart;
        // The index of the note-off within this block, or kBlock, which `i` never reaches, when it
        // falls elsewhere. With a gate of 100 frames the first block gets 64 (none) and the second
        // gets 36.
        const size_t gateInBlock = gateFrames >= done && gateFrames < done + n ? gateFrames - done : kBlock;

        float* left = out.left + done;
        float* right = out.right + done;
        float* sendOut = out.send != nullptr ? out.send + done : nullptr;
        size_t i = 0;
        for (; i < n; ++i) {
            float ratio = 1.0f;
            if (sweeping) {
                ratio = std::exp2(sweep * (1.0f / 12.0f));
                sweep *= sweepCoef;
            }
            if (vibrating && done + i >= vibratoStart) {
                vibratoFade = std::min(1.0f, vibratoFade + vibratoFadeStep);
                ratio *= 1.0f + vibratoDepth * vibratoFade * SynthOscillator::Sine(vibratoPhase);
                vibratoPhase += vibratoStep;
                if (vibratoPhase >= 1.0f) vibratoPhase -= 1.0f;
            }
            float x = 0.0f;
            for (size_t k = 0; k < count; ++k) {
                if constexpr (kWave1) {
                    const float st = step1[k] * ratio;
                    x += mix1 * Wave<W1>(phase1[k], st, width);
                    phase1[k] += st;
                    // One subtraction is enough to bring the phase back below 1 as long as the
                    // step is no more than a full cycle per sample.
                    if (phase1[k] >= 1.0f) phase1[k] -= 1.0f;
                }
                if constexpr (kWave2) {
                    const float st = step2[k] * ratio;
                    x += mix2 * Wave<W2>(phase2[k], st, width);
                    phase2[k] += st;
                    if (phase2[k] >= 1.0f) phase2[k] -= 1.0f;
                }
            }
            if (useNoise) x += noiseMix * noise.Next();
            if (useLow) x = low1.LowPass(x);
            if (twoPole) x = low2.LowPass(x);
            if (useHigh) x = high.HighPass(x);

            // The release has to begin before this sample's envelope value is taken, so that a
            // gate of 0 releases on the very first frame.
            if (i == gateInBlock) env.NoteOff();
            const float v = x * env.Next() * amp;
            // Leaving before the mix keeps the finishing sample out of the buffers and out of `i`,
            // so the returned count covers only frames that were written.
            if (env.Done()) break;
            left[i] += v * gainL;
            right[i] += v * gainR;
            if (sendOut != nullptr) sendOut[i] += v * send;
        }
        done += i;
        // A short `i` means the envelope ended inside the block.
        if (i < n) break;
    }
    return done;
}

using RenderFn = size_t (*)(const SynthInstrument&, const double*, size_t, float, float, size_t, uint32_t,
                            float, const SynthVoiceOutput&);

// One table row: the first waveform is fixed and the second runs through values 0 to 4. The
// position in the row is the enum value, so the order must follow SynthWave's numbering.
template <SynthWave W1, size_t... I>
constexpr std::array<RenderFn, 5> Row(std::index_sequence<I...>) {
    return {&RenderVoice<W1, static_cast<SynthWave>(I)>...};
}

// Stacks the five rows, indexed by the first waveform. A new waveform means raising every 5 here,
// the ones in Row, and the limit of 4 in RenderChord.
template <size_t... I>
constexpr std::array<std::array<RenderFn, 5>, 5> Table(std::index_sequence<I...>) {
    return {Row<static_cast<SynthWave>(I)>(std::make_index_sequence<5>())...};
}

// Built at compile time: 25 function pointers, read as [first][second].
constexpr auto kRenderers = Table(std::make_index_sequence<5>());

} // namespace

size_t SynthVoice::Render(const SynthInstrument& ins, double frequencyHz, float velocity, float pan,
                          size_t gateFrames, uint32_t seed, float sampleRate, const SynthVoiceOutput& out) {
    return RenderChord(ins, &frequencyHz, 1, velocity, pan, gateFrames, seed, sampleRate, out);
}

size_t SynthVoice::RenderChord(const SynthInstrument& ins, const double* frequenciesHz, size_t count, float velocity,
                               float pan, size_t gateFrames, uint32_t seed, float sampleRate,
                               const SynthVoiceOutput& out) {
    // RenderVoice keeps steps and phases in arrays of kMaxPitches entries, so a larger count would
    // write past them.
    if (count == 0 || count > kMaxPitches) return 0;
    // An oscillator that is mixed at 0 is left out altogether, as if it were noise at 0.
    size_t w1 = ins.waveMix != 0.0f ? static_cast<size_t>(ins.wave) : static_cast<size_t>(SynthWave::Noise);
    size_t w2 = ins.wave2Mix != 0.0f ? static_cast<size_t>(ins.wave2) : static_cast<size_t>(SynthWave::Noise);
    // Guards the table lookup against an enum value outside the five waveforms.
    if (w1 > 4 || w2 > 4) return 0;
    return kRenderers[w1][w2](ins, frequenciesHz, count, velocity, pan, gateFrames, seed, sampleRate, out);
}

} // namespace engine
