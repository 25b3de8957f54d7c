#include "engine/audio/SynthOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

TEST(SynthOscillatorTest, SineMatchesTheLibrary) {
    for (int i = 0; i < 1000; ++i) {
        float phase = static_cast<float>(i) / 1000.0f;
        EXPECT_NEAR(SynthOscillator::Sine(phase), std::sin(2.0 * std::numbers::pi * phase), 1e-5) << phase;
    }
    EXPECT_NEAR(SynthOscillator::Sine(1.25f), 1.0f, 1e-5f);  // phases wrap
    EXPECT_NEAR(SynthOscillator::Sine(-0.25f), -1.0f, 1e-5f);
}

// Over one whole cycle every wave stays in range and carries no DC.
TEST(SynthOscillatorTest, WavesAreBoundedAndCentred) {
    const struct {
        SynthWave wave;
        float width;
    } cases[] = {{SynthWave::Sine, 0.5f}, {SynthWave::Triangle, 0.5f}, {SynthWave::Square, 0.5f},
                 {SynthWave::Square, 0.25f}, {SynthWave::Saw, 0.5f}};
    const int period = 200;
    const float step = 1.0f / period;
    for (const auto& c : cases) {
        double sum = 0.0;
        float peak = 0.0f;
        for (int i = 0; i < period; ++i) {
            float v = SynthOscillator::Sample(c.wave, i * step, step, c.width);
            sum += v;
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LT(std::fabs(sum / period), 0.02) << static_cast<int>(c.wave) << " width " << c.width;
        EXPECT_LE(peak, 1.6f);
        EXPECT_GT(peak, 0.9f);
    }
}

TEST(SynthOscillatorTest, BandLimitingSoftensTheSawEdge) {
    // At a high pitch the naive saw would jump by 2 across the wrap; the polyBLEP one
    // spreads that over the neighbouring samples.
    const float step = 0.1f;
    float before = SynthOscillator::Saw(0.95f, step);
    float after = SynthOscillator::Saw(0.05f, step);
    EXPECT_LT(std::fabs(after - before), 1.5f);
}

TEST(SynthOscillatorTest, NoiseIsSeededAndInRange) {
    SynthNoise a(42);
    SynthNoise b(42);
    SynthNoise c(43);
    int different = 0;
    for (int i = 0; i < 1000; ++i) {
        float x = a.Next();
        EXPECT_EQ(x, b.Next());
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 1.0f);
        if (x != c.Next()) ++different;
    }
    EXPECT_GT(different, 990);
}

} // namespace
} // namespace engine
