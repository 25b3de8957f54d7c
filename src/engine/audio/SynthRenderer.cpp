/*
 * Renders a score in floating point and converts the result to 16-bit stereo. Mix adds the voices
 * straight into the left and right planes and, for instruments that ask for it, into a mono reverb
 * send. The reverb runs once over the whole send, and for loops the overhang is then folded back
 * onto the start. Render measures that finished signal, derives one gain for the whole piece, and
 * applies fades and the limiter sample by sample.
 */
#include "engine/audio/SynthRenderer.h"

#include "engine/audio/SynthReverb.h"
#include "engine/audio/SynthVoice.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Soft knee limiter: straight below `knee`, bending smoothly (tanh) up to `ceiling`.
float SoftClip(float x, float knee, float ceiling) {
    // The curve leaves the knee with slope 1, so there is no kink. With knee 0.6 and ceiling 1, an
    // input of 1.0 becomes 0.6 + 0.4 x tanh(1), about 0.905. The ceiling must lie above the knee,
    // or the division by `room` fails.
    float a = std::fabs(x);
    if (a <= knee) return x;
    float room = ceiling - knee;
    float y = knee + room * std::tanh((a - knee) / room);
    return x < 0.0f ? -y : y;
}

size_t ToFrames(double seconds, int sampleRate) {
    // Written as a negated comparison so that NaN gives 0 frames too.
    if (!(seconds > 0.0)) return 0;
    return static_cast<size_t>(std::llround(seconds * sampleRate));
}

} // namespace

void SynthRenderer::Mix(const SynthScore& score, const SynthMix& mix, std::vector<float>& left,
                        std::vector<float>& right) const {
    const double spb = score.SecondsPerBeat();
    const size_t frames = ToFrames(score.LengthSeconds(), _sampleRate);
    const size_t tail = mix.loop ? ToFrames(mix.tailSeconds, _sampleRate) : 0;
    const size_t total = frames + tail;
    left.assign(total, 0.0f);
    right.assign(total, 0.0f);
    if (frames == 0) return;

    std::vector<float> send;
    bool anySend = false;
    for (const SynthInstrument& ins : score.Instruments()) anySend = anySend || ins.reverbSend > 0.0f;
    // An empty send means no reverb, and the checks further down rely on that.
    if (anySend && mix.reverbWet > 0.0f) send.assign(total, 0.0f);

    const auto& instruments = score.Instruments();
    const auto& notes = score.Notes();
    const float rate = static_cast<float>(_sampleRate);
    for (size_t k = 0; k < notes.size();) {
        const SynthNote& note = notes[k];
        const SynthInstrument& ins = instruments[static_cast<size_t>(note.instrument)];
        // Notes of a chord (same instrument, onset, length, velocity and pan, written one
        // after another) share one voice: one envelope and filter instead of several.
        double pitches[SynthVoice::kMaxPitches] = {SynthScore::Frequency(note.midi)};
        size_t count = 1;
        // Only purely pitched notes are merged; with noise in the instrument each note keeps its
        // own voice and seed.
        const bool pitched = ins.noiseMix == 0.0f && ins.wave != SynthWave::Noise && ins.wave2 != SynthWave::Noise;
        while (pitched && count < SynthVoice::kMaxPitches && k + count < notes.size()) {
            const SynthNote& next = notes[k + count];
            if (next.instrument != note.instrument || next.startBeat != note.startBeat ||
                next.lengthBeats != note.lengthBeats || next.velocity != note.velocity || next.pan != note.pan)
                break;
            pitches[count++] = SynthScore::Frequency(next.midi);
        }
        // The seed depends only on the score's seed and the note's index, so a render is
        // repeatable while voices still differ. It must be taken before k moves on.
        const uint32_t seed = score.seed * 2654435761u + static_cast<uint32_t>(k) * 40503u + 1u;
        // Advancing here, ahead of the skip below, keeps a note past the end from being visited
        // forever.
        k += count;

        size_t start = ToFrames(note.startBeat * spb, _sampleRate);
        if (start >= frames) {
            Log().warn("SynthRenderer: note at beat {} lies past the end ({} beats), skipped", note.startBeat,
                       score.lengthBeats);
            continue;
        }
        SynthVoiceOutput out;
        out.left = left.data() + start;
        out.right = right.data() + start;
        out.send = (!send.empty() && ins.reverbSend > 0.0f) ? send.data() + start : nullptr;
        // A voice may ring on into the tail but gets no room beyond the buffers.
        out.frames = total - start;
        size_t gate = std::max<size_t>(1, ToFrames(note.lengthBeats * spb, _sampleRate));
        SynthVoice::RenderChord(ins, pitches, count, note.velocity, note.pan, gate, seed, rate, out);
    }

    // The reverb has to run before the wrap, so that its own tail is folded back as well.
    if (!send.empty()) {
        SynthReverb reverb(rate, mix.reverbRoom, mix.reverbDamping);
        reverb.Process(send.data(), left.data(), right.data(), total, mix.reverbWet);
    }

    if (mix.loop) {
        // Everything that rang on past the end belongs to the start of the next pass.
        for (size_t i = frames; i < total; ++i) {
            // The modulo handles a tail longer than the piece: with 100 frames and a tail of 250,
            // frames 100, 200 and 300 all land on frame 0.
            left[i % frames] += left[i];
            right[i % frames] += right[i];
        }
    }
    left.resize(frames);
    right.resize(frames);
}

AudioClip SynthRenderer::Render(std::string name, const SynthScore& score, const SynthMix& mix) const {
    std::vector<float> left;
    std::vector<float> right;
    Mix(score, mix, left, right);
    const size_t frames = left.size();
    if (frames == 0) {
        Log().error("SynthRenderer: {} has no length, clip left empty", name);
        return AudioClip(std::move(name), _sampleRate, 2, {}, mix.loop);
    }

    double measure = 0.0;
    if (mix.level == SynthMix::Level::Rms) {
        double sum = 0.0;
        for (size_t i = 0; i < frames; ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
        measure = std::sqrt(sum / (2.0 * static_cast<double>(frames)));
    } else {
        for (size_t i = 0; i < frames; ++i)
            measure = std::max({measure, double(std::fabs(left[i])), double(std::fabs(right[i]))});
    }
    // A target of -12 dB is about 0.251, so a measured 0.1 gives a gain of about 2.51. Near
    // silence the gain is 0, which avoids dividing by almost nothing.
    const float gain = measure > 1e-9 ? static_cast<float>(std::pow(10.0, mix.levelDb / 20.0) / measure) : 0.0f;
    // Capping the ceiling at -0.1 dB, about 0.989, keeps samples inside the 16-bit range whatever
    // the mix asks for.
    const float ceiling = std::pow(10.0f, std::min(mix.ceilingDb, -0.1f) / 20.0f);
    const float knee = 0.6f * ceiling;

    // One-shots start from silence and fade out over their last few milliseconds, so
    // they begin and end at rest however fast they repeat.
    const size_t fade = mix.loop ? 0 : std::min(frames, ToFrames(mix.fadeOutSeconds, _sampleRate));
    // Loops get neither fade, since a dip at the seam would be heard on each pass.
    const size_t fadeIn = mix.loop ? 0 : std::min(frames, ToFrames(0.0005, _sampleRate));

    std::vector<int16_t> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        float g = gain;
        // With 100 frames and a fade of 4, frames 96 to 99 are scaled by 3/4, 2/4, 1/4 and 0.
        if (fade > 0 && i >= frames - fade) g *= static_cast<float>(frames - 1 - i) / static_cast<float>(fade);
        if (i < fadeIn) g *= static_cast<float>(i) / static_cast<float>(fadeIn);
        float l = SoftClip(left[i] * g, knee, ceiling);
        float r = SoftClip(right[i] * g, knee, ceiling);
        samples[2 * i] = static_cast<int16_t>(std::lrint(l * 32767.0f));
        samples[2 * i + 1] = static_cast<int16_t>(std::lrint(r * 32767.0f));
    }
    return AudioClip(std::move(name), _sampleRate, 2, std::move(samples), mix.loop);
}

} // namespace engine
