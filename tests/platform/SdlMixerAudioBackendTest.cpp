#include "engine/audio/AudioClip.h"
#include "engine/platform/SdlMixerAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using engine::AudioClip;
using engine::SdlMixerAudioBackend;

// A stereo clip of `frames` frames holding the value `value` on both channels.
AudioClip Flat(int frames, int16_t value) {
    return AudioClip("flat", 44100, 2, std::vector<int16_t>(static_cast<size_t>(frames) * 2, value), false);
}

TEST(SdlMixerAudioBackend, MixesVoicesWithVolumeAndEndsOneShots) {
    SdlMixerAudioBackend mixer; // not opened: mixed by hand
    const AudioClip a = Flat(100, 1000), b = Flat(50, 20000);
    const auto va = mixer.Play(a, 0.5f, 1.0f, false);
    const auto vb = mixer.Play(b, 1.0f, 1.0f, false);
    ASSERT_NE(va, vb);
    std::vector<int16_t> out(2 * 80, 0);
    mixer.MixInto(out.data(), 80);
    EXPECT_EQ(out[0], 500 + 20000);
    EXPECT_EQ(out[2 * 60], 500); // b has ended
    EXPECT_FALSE(mixer.IsPlaying(vb));
    EXPECT_TRUE(mixer.IsPlaying(va));
    EXPECT_NEAR(mixer.Position(va), 80.0f / 44100.0f, 1e-6f);
    std::fill(out.begin(), out.end(), int16_t{0});
    mixer.MixInto(out.data(), 80);
    EXPECT_EQ(out[2 * 19], 500);
    EXPECT_EQ(out[2 * 20 + 1], 0);
    EXPECT_FALSE(mixer.IsPlaying(va));
}

TEST(SdlMixerAudioBackend, LoopsWrapPitchSpeedsUpAndTheSumSaturates) {
    SdlMixerAudioBackend mixer;
    const AudioClip loud = Flat(10, 30000);
    const auto loop = mixer.Play(loud, 1.0f, 2.0f, true);
    mixer.Play(loud, 1.0f, 1.0f, false);
    std::vector<int16_t> out(2 * 30, 0);
    mixer.MixInto(out.data(), 30);
    EXPECT_EQ(out[0], 32767);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_NEAR(mixer.Position(loop), std::fmod(60.0, 10.0) / 44100.0, 1e-6);
    mixer.Stop(loop);
    EXPECT_FALSE(mixer.IsPlaying(loop));
    mixer.ReleaseClip(loud);
    EXPECT_EQ(mixer.Position(loop), 0.0f);
    EXPECT_EQ(mixer.Play(AudioClip(), 1.0f, 1.0f, false), 0);
}

TEST(SdlMixerAudioBackend, OpensOnTheDummyDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // tests never need a sound card
    SdlMixerAudioBackend mixer;
    ASSERT_TRUE(mixer.Open());
    const AudioClip a = Flat(44100, 100);
    EXPECT_TRUE(mixer.IsPlaying(mixer.Play(a, 1.0f, 1.0f, true)));
    mixer.Close();
    EXPECT_FALSE(mixer.IsOpen());
}

} // namespace
