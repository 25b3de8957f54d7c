#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlMixerAudioBackend.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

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

// A machine without sound is an ordinary desktop: the game plays on silently and says so once,
// as a warning. Either SDL has no working audio driver, or the driver has no device to open
// (the disk driver asked to write into a folder that does not exist).
TEST(SdlMixerAudioBackend, NoSoundDeviceIsOneWarningAndSilence) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "audio left open by an earlier test";
    const testutil::TempDir dir;
    const std::string missing = (dir / "missing" / "out.raw").string();
    struct Case {
        const char* driver;
        const char* why;
    };
    for (const Case& c : {Case{"no-such-driver", "cannot start SDL audio"}, Case{"disk", "cannot open the audio device"}}) {
        SCOPED_TRACE(c.driver);
        const testutil::ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        const testutil::ScopedEnv file("SDL_DISKAUDIOFILE", missing.c_str());
        auto lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
        engine::Log().sinks().push_back(lines);
        SdlMixerAudioBackend mixer;
        const bool opened = mixer.Open();
        auto& sinks = engine::Log().sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), lines), sinks.end());

        EXPECT_FALSE(opened);
        EXPECT_FALSE(mixer.IsOpen());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "audio left started after a failed open";
        const auto logged = lines->last_raw();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].level, spdlog::level::warn);
        const std::string text(logged[0].payload.data(), logged[0].payload.size());
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_NE(text.find("without sound"), std::string::npos) << text;
        // Still usable: voices play (silently) and advance when mixed.
        const AudioClip a = Flat(100, 100);
        EXPECT_TRUE(mixer.IsPlaying(mixer.Play(a, 1.0f, 1.0f, false)));
    }
}

} // namespace
