/*
 * Drives an AudioSource against a NullAudioBackend, so playback can be checked without sound
 * hardware. The fixture makes the backend current, and Run advances the scene in 0.02 s frames,
 * which is what moves the voices towards their end. The tests then compare what the source reports
 * with the voices the backend holds.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// At 1000 Hz mono one sample lasts a millisecond, so 0.5 s becomes 500 samples. The constant value
// 100 is enough because the tests look at time and volume, not at waveform.
AudioClip MakeClip(const char* name, float seconds) {
    return AudioClip(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 100), false);
}

struct AudioSourceTest : ::testing::Test {
    NullAudioBackend backend;
    Scene scene;
    // Built from scene, so it must stay declared after it: members are initialised in declaration
    // order.
    AudioSource* source = scene.CreateNode("Speaker")->AddComponent<AudioSource>();
    AudioClip half = MakeClip("half", 0.5f);
    AudioClip tenth = MakeClip("tenth", 0.1f);

    void SetUp() override { AudioBackend::SetCurrent(&backend); }
    // The time scale goes back to 1 because a test may freeze it. The backend is a fixture member,
    // so the current pointer is cleared before that member dies.
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        AudioBackend::SetCurrent(nullptr);
    }
    void Run(float seconds) {
        // The 1e-4 margin absorbs the rounding of the summed floats, so Run(0.46f) gives 23 frames
        // and not a 24th. A time off the grid rounds up: 1.03 s takes 52 frames.
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) scene.Frame(0.02f);
    }
};

TEST_F(AudioSourceTest, APlayedClipEndsAfterItsLengthOnUnscaledTimeTimesPitch) {
    struct Case {
        float pitch;
        float stillPlayingAt, endedBy;
    };
    // The 0.5 s clip lasts 0.5 / pitch seconds: 0.5, 0.25 and 1.0. The two times in a case lie on
    // either side of that end, at whole frames.
    for (Case c : {Case{1.0f, 0.46f, 0.52f}, Case{2.0f, 0.22f, 0.26f}, Case{0.5f, 0.96f, 1.02f}}) {
        Time::SetTimeScale(0.0f); // game time frozen: audio goes on
        source->clip = &half;
        source->SetPitch(c.pitch);
        source->Play();
        Run(c.stillPlayingAt);
        EXPECT_TRUE(source->IsPlaying()) << "pitch " << c.pitch;
        // Time() is the position within the clip, so it advances by pitch: after 0.22 s at pitch 2
        // it is near 0.44. The tolerance is just over one frame of clip time.
        EXPECT_NEAR(source->Time(), c.stillPlayingAt * c.pitch, 0.021f * c.pitch);
        Run(c.endedBy - c.stillPlayingAt);
        EXPECT_FALSE(source->IsPlaying()) << "pitch " << c.pitch;
        EXPECT_EQ(source->Time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, ALoopingClipWrapsUntilStopped) {
    source->clip = &tenth;
    source->SetLoop(true);
    source->Play();
    Run(1.03f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->Time(), 0.1f);
    source->SetLoop(false);
    Run(0.12f);
    EXPECT_FALSE(source->IsPlaying()) << "ends at the end of the current pass";
}

TEST_F(AudioSourceTest, OneShotsOverlapFollowTheVolumeAndStopWithTheSource) {
    source->SetVolume(0.8f);
    source->PlayOneShot(&half, 0.5f);
    source->PlayOneShot(&tenth, 1.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(backend.PlayingVoiceCount(), 2);
    source->SetVolume(0.4f);
    int halfVoices = 0;
    for (AudioBackend::Voice v = 1; v <= 2; ++v)
        if (backend.VoiceClip(v) == &half) {
            ++halfVoices;
            // 0.4 source volume times the one-shot's own 0.5. The voice started at volume 0.8, so
            // this shows that a later SetVolume reaches voices already playing.
            EXPECT_FLOAT_EQ(backend.VoiceVolume(v), 0.2f);
        }
    // Without this count the loop above would pass even if no voice carried the clip.
    EXPECT_EQ(halfVoices, 1);
    Run(0.2f);
    EXPECT_TRUE(source->IsPlaying()) << "the longer one-shot still sounds";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend.PlayingVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsAndDisablingStops) {
    source->clip = &half;
    source->Play();
    Run(0.3f);
    source->Play();
    EXPECT_NEAR(source->Time(), 0.0f, 1e-6f);
    EXPECT_EQ(backend.PlayingVoiceCount(), 1) << "the old main voice was replaced";
    source->GetNode().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, BadCallsAreLoggedAndPlayNothing) {
    LogCapture log;
    source->Play();
    source->PlayOneShot(nullptr);
    source->clip = &half;
    source->GetNode().SetActive(false);
    source->Play();
    EXPECT_TRUE(log.Contains("without a clip"));
    EXPECT_TRUE(log.Contains("not active"));
    // Covers the three attempts together: no clip set, a null one-shot and an inactive node.
    EXPECT_EQ(backend.PlayCount(), 0);
    source->SetVolume(3.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->Volume(), 0.0f);
}

} // namespace
