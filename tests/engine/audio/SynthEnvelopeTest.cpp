/*
 * Steps a SynthEnvelope sample by sample and checks the level it returns through attack, decay,
 * sustain and release. Next() advances the envelope, Level() reads it without advancing, and
 * Done() tells when it has died away. NoteOff() starts the release from the level reached so far.
 */
#include "engine/audio/SynthEnvelope.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kRate = 1000.0f; // one sample per millisecond keeps the counts readable

TEST(SynthEnvelopeTest, RisesDecaysHoldsAndReleasesToSilence) {
    // At this rate the attack is 10 samples and the decay 50, so the 200 steps below end well
    // inside the sustain at 0.5.
    SynthEnvelope env(0.01f, 0.05f, 0.5f, 0.1f, kRate);
    float previous = 0.0f;
    for (int i = 0; i < 10; ++i) {
        float v = env.Next();
        EXPECT_GT(v, previous);
        previous = v;
    }
    EXPECT_FLOAT_EQ(previous, 1.0f);
    for (int i = 0; i < 200; ++i) env.Next();
    EXPECT_FLOAT_EQ(env.Level(), 0.5f);
    EXPECT_FALSE(env.Done());

    env.NoteOff();
    int samples = 0;
    float last = 0.5f;
    // The cap makes an envelope that never finishes fail the test instead of hanging it.
    while (!env.Done() && samples < 1000) {
        float v = env.Next();
        EXPECT_LE(v, last);
        last = v;
        ++samples;
    }
    EXPECT_TRUE(env.Done());
    EXPECT_EQ(env.Level(), 0.0f);
    // From the sustain level the release ends a little before its full time.
    EXPECT_LE(samples, 101);
    EXPECT_GE(samples, 50);
}

TEST(SynthEnvelopeTest, WithoutSustainTheNoteDiesWhileHeld) {
    SynthEnvelope env(0.001f, 0.05f, 0.0f, 0.2f, kRate);
    int samples = 0;
    while (!env.Done() && samples < 1000) {
        env.Next();
        ++samples;
    }
    EXPECT_TRUE(env.Done());
    // One attack sample plus 50 of decay, with one spare for rounding. The 0.2 s release plays no
    // part, as NoteOff is not called.
    EXPECT_LE(samples, 52);
}

TEST(SynthEnvelopeTest, NoteOffDuringAttackReleasesFromThere) {
    SynthEnvelope env(0.1f, 0.1f, 1.0f, 0.02f, kRate);
    for (int i = 0; i < 10; ++i) env.Next();
    float reached = env.Level();
    // 10 of the 100 attack samples give a tenth of the full level.
    EXPECT_NEAR(reached, 0.1f, 1e-4f);
    env.NoteOff();
    EXPECT_LT(env.Next(), reached);
    for (int i = 0; i < 25; ++i) env.Next();
    EXPECT_TRUE(env.Done());
}

} // namespace
} // namespace engine
