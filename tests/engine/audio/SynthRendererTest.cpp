/*
 * Renders small scores with SynthRenderer and measures the result, either as raw float channels
 * from Mix or as a finished 16-bit AudioClip from Render. A score holds instruments and notes in
 * beats, while SynthMix sets looping, loudness and ceiling. The last tests check AudioClip's own
 * measurements and its handling of bad formats, on which the loudness checks rest.
 */
#include "engine/audio/SynthRenderer.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Uses a second wave, filter, vibrato and reverb together, so the tests that share it run through
// those parts of the renderer as well.
SynthInstrument Tone(SynthWave wave, float release) {
    SynthInstrument ins;
    ins.wave = wave;
    ins.wave2 = SynthWave::Saw;
    ins.wave2Mix = 0.3f;
    ins.wave2Cents = 7.0f;
    ins.release = release;
    ins.lowPassHz = 3000.0f;
    ins.lowPassEnvHz = 2000.0f;
    ins.vibratoHz = 5.0f;
    ins.vibratoCents = 10.0f;
    ins.reverbSend = 0.4f;
    return ins;
}

// A short looping piece whose last notes ring on across the loop point.
SynthScore LoopingScore(int copies) {
    SynthScore score;
    score.tempoBpm = 120.0;
    score.lengthBeats = 4.0 * copies;
    int lead = score.AddInstrument(Tone(SynthWave::Square, 0.4f));
    int pad = score.AddInstrument(Tone(SynthWave::Triangle, 0.8f));
    for (int c = 0; c < copies; ++c) {
        double at = 4.0 * c;
        // The lengths add up to exactly 4 beats, E5 keeping the .5 before it, so the last note is
        // released at the loop point and its 0.4 s release falls beyond it.
        score.AddPhrase(lead, at, "C5/.5 E5 G5/1 A5/.5 G5/1.5");
        // Held from beat 2 to beat 4 of the pass, so its 0.8 s release also crosses the seam.
        score.AddNote({48, at + 2.0, 2.0, 1.0f, pad, -0.5f});
    }
    return score;
}

// The wrapped loop must equal the second pass of the piece played twice in a row:
// that is what makes the seam inaudible.
TEST(SynthRendererTest, LoopWrapsItsTailOntoItsStart) {
    SynthRenderer renderer;
    SynthMix loop;
    loop.loop = true;
    loop.tailSeconds = 4.0;
    std::vector<float> loopL, loopR;
    renderer.Mix(LoopingScore(1), loop, loopL, loopR);

    SynthMix once;
    std::vector<float> twiceL, twiceR;
    renderer.Mix(LoopingScore(2), once, twiceL, twiceR);

    // 4 beats at 120 bpm are 2 s, which is 88200 frames at 44100 Hz. The asserts also keep the
    // indexing below in bounds.
    ASSERT_EQ(loopL.size(), 88200u);
    ASSERT_EQ(twiceL.size(), 2 * loopL.size());
    double worst = 0.0;
    for (size_t i = 0; i < loopL.size(); ++i) {
        // The second pass starts at loopL.size() and already carries the ringing of the first,
        // just as the loop's start must carry its own wrapped tail.
        worst = std::max(worst, double(std::fabs(loopL[i] - twiceL[loopL.size() + i])));
        worst = std::max(worst, double(std::fabs(loopR[i] - twiceR[loopR.size() + i])));
    }
    EXPECT_LT(worst, 1e-4);
}

TEST(SynthRendererTest, RenderIsDeterministicAndLevelled) {
    SynthScore score = LoopingScore(1);
    int noise = score.AddInstrument([] {
        SynthInstrument hat;
        hat.wave = SynthWave::Noise;
        hat.sustain = 0.0f;
        hat.decay = 0.05f;
        hat.highPassHz = 6000.0f;
        return hat;
    }());
    score.AddSteps(noise, 0.0, 0.5, "xoxoxoxo", 80);
    SynthMix mix;
    mix.loop = true;
    mix.levelDb = -12.0f;
    AudioClip a = SynthRenderer().Render("a", score, mix);
    AudioClip b = SynthRenderer().Render("a", score, mix);
    // Two separate renderers must agree sample for sample, noise instrument included, so the noise
    // may not depend on anything outside the score and mix.
    EXPECT_EQ(a.Samples(), b.Samples());
    EXPECT_TRUE(a.IsLoop());
    EXPECT_EQ(a.SampleRate(), 44100);
    EXPECT_EQ(a.Channels(), 2);
    EXPECT_NEAR(20.0 * std::log10(a.Rms()), -12.0, 0.6);
}

TEST(SynthRendererTest, LimiterKeepsAHotMixBelowTheCeiling) {
    SynthScore score;
    score.tempoBpm = 60.0;
    score.lengthBeats = 1.0;
    SynthInstrument loud = Tone(SynthWave::Saw, 0.1f);
    loud.gain = 4.0f;
    int i = score.AddInstrument(loud);
    score.AddPhrase(i, 0.0, "C3+E3+G3+C4/.8");
    SynthMix mix;
    mix.levelDb = -3.0f; // RMS of -3 dBFS is far hotter than the ceiling allows unlimited
    mix.ceilingDb = -1.0f;
    AudioClip clip = SynthRenderer().Render("hot", score, mix);
    // -1 dB is a factor of about 0.891, so the limit is 29203 of 32767, plus one step for
    // rounding. The lower bound below rejects a clip that was merely turned far down.
    EXPECT_LE(clip.Peak(), static_cast<int>(32767 * std::pow(10.0, -1.0 / 20.0)) + 1);
    EXPECT_GT(clip.Peak(), 20000);
}

TEST(SynthRendererTest, OneShotsEndAtRestAndLastTheirLength) {
    SynthScore score;
    score.tempoBpm = 60.0;
    score.lengthBeats = 0.2;
    int i = score.AddInstrument(Tone(SynthWave::Square, 0.5f));
    score.AddNote({72, 0.0, 0.5, 1.0f, i, 0.0f}); // still sounding when the clip ends
    SynthMix mix;
    mix.level = SynthMix::Level::Peak;
    mix.levelDb = -6.0f;
    AudioClip clip = SynthRenderer().Render("shot", score, mix);
    EXPECT_FALSE(clip.IsLoop());
    // 0.2 beats at 60 bpm are 0.2 s, or 8820 frames. The note is held for 0.5 s, so the clip's
    // length comes from the score and not from its notes.
    EXPECT_EQ(clip.FrameCount(), 8820u);
    EXPECT_NEAR(20.0 * std::log10(clip.Peak() / 32768.0), -6.0, 0.3);
    const auto& s = clip.Samples();
    EXPECT_EQ(s[0], 0);
    // The clip is interleaved stereo, so the last two samples are the two channels of the final
    // frame. Ending near zero avoids a click where the held note is cut.
    EXPECT_LE(std::abs(s[s.size() - 1]), 2);
    EXPECT_LE(std::abs(s[s.size() - 2]), 2);
}

TEST(SynthRendererTest, EmptyScoreGivesEmptyClip) {
    SynthScore score;
    score.lengthBeats = 0.0;
    AudioClip clip = SynthRenderer().Render("none", score, SynthMix{});
    EXPECT_TRUE(clip.Empty());
    EXPECT_EQ(clip.Name(), "none");
}

TEST(AudioClipTest, MeasuresItsSamples) {
    AudioClip clip("c", 100, 2, {0, 0, 16384, -16384, -32768, 100, 0, 0}, true);
    EXPECT_EQ(clip.FrameCount(), 4u);
    EXPECT_FLOAT_EQ(clip.Length(), 0.04f);
    // The magnitude of -32768 does not fit in int16_t, so the peak has to be computed in a wider
    // type.
    EXPECT_EQ(clip.Peak(), 32768);
    // Squares of the samples over 32768: 0.5 twice, 1.0 once and a tiny one for 100. The mean runs
    // over the 8 samples of both channels, not the 4 frames.
    EXPECT_NEAR(clip.Rms(), std::sqrt((0.25 + 0.25 + 1.0 + 0.0000093) / 8.0), 1e-4);
    EXPECT_TRUE(clip.IsLoop());
}

TEST(AudioClipTest, BadFormatsGiveAnEmptyClipAndALogLine) {
    LogCapture log;
    // Three samples cannot be split into whole stereo frames.
    EXPECT_TRUE(AudioClip("odd", 44100, 2, {1, 2, 3}, false).Empty());
    EXPECT_TRUE(AudioClip("rate", 0, 2, {1, 2}, false).Empty());
    EXPECT_TRUE(AudioClip("channels", 44100, 0, {1, 2}, false).Empty());
    EXPECT_EQ(log.Count("clip left empty"), 3);
}

} // namespace
} // namespace engine
