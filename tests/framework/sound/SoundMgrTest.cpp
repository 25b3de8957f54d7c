/*
 * Drives the static sound manager against a null audio backend and a hand-stepped scene, so
 * playback is judged by play, release and voice counts. The manager's levels, callbacks and
 * sources are static and would leak from one test into the next, so the fixture resets what it can
 * before and after each test. Tests that need sources call Make first; the level and subscriber
 * tests work on the static state alone. Time passes only through Run, which lets clips end and
 * delayed sounds fall due.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/PreferenceUtil.h"
#include "framework/SoundMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace engine;
using Arvella::PreferenceUtil;
using Arvella::SoundMgr;
using Arvella::SoundType;

namespace {

// At 1000 samples per second the sample count is the length in milliseconds: 0.2 s gives 200
// samples.
AudioClip MakeClip(const char* name, float seconds) {
    return AudioClip(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 100), false);
}

struct SoundMgrTest : ::testing::Test {
    // Declared ahead of the scene so that it is destroyed after it.
    NullAudioBackend backend;
    std::unique_ptr<PreferenceStore> previousStore;
    Scene scene;
    AudioClip hall = MakeClip("MusicHall", 2.0f);
    // Same name as hall but a different object, which tells matching by name from matching by
    // address.
    AudioClip hallCopy = MakeClip("MusicHall", 2.0f);
    AudioClip room = MakeClip("MusicRoom", 2.0f);
    AudioClip click = MakeClip("Click", 0.2f);

    void SetUp() override {
        previousStore = PreferenceStore::SetCurrent(nullptr);
        AudioBackend::SetCurrent(&backend);
        SoundMgr::SetGlobalVol(1.0f);
    }
    void TearDown() override {
        // The subscribers capture a test's locals by reference, and those are gone by now. They
        // must be cleared before the SetGlobalVol call below, which notifies both lists.
        SoundMgr::OnMusicVolChangeCB.Clear();
        SoundMgr::OnSoundVolChangeCB.Clear();
        SoundMgr::SetClipResolver(nullptr);
        SoundMgr::SetGlobalVol(1.0f);
        AudioBackend::SetCurrent(nullptr);
        PreferenceStore::SetCurrent(std::move(previousStore));
    }
    // The node stays inactive until count is set, because the sources are made on activation;
    // adding the component to an active node would use the count it had before.
    SoundMgr* Make(int count = 5) {
        Node* node = scene.CreateNode("SoundMgr");
        node->SetActive(false);
        auto* mgr = node->AddComponent<SoundMgr>();
        mgr->count = count;
        node->SetActive(true);
        return mgr;
    }
    // The small tolerance keeps rounding in the summed time from adding a frame: 0.5 s is 25
    // frames of 0.02 s, even if the sum ends just under 0.5.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) scene.Frame(0.02f);
    }
};

TEST_F(SoundMgrTest, CreationMakesTheSourcesAndReadsTheStoredLevels) {
    // Stored before Make, since the levels are read when the manager is created.
    PreferenceUtil::SetMusicVol(0.3f);
    PreferenceUtil::SetSoundVol(0.7f);
    SoundMgr* mgr = Make(3);
    EXPECT_EQ(SoundMgr::Instance, mgr);
    EXPECT_EQ(SoundMgr::sPlayer2D.size(), 3u);
    EXPECT_FLOAT_EQ(SoundMgr::MusicVol(), 0.3f);
    EXPECT_FLOAT_EQ(SoundMgr::SoundVol(), 0.7f);
    SoundMgr::SetGlobalVol(0.5f);
    // The level read back is the stored one times the global one: 0.3 * 0.5 = 0.15.
    EXPECT_FLOAT_EQ(SoundMgr::MusicVol(), 0.15f);
}

TEST_F(SoundMgrTest, DefaultLevelsWithNothingStored) {
    Make();
    EXPECT_FLOAT_EQ(SoundMgr::MusicVol(), 0.3f);
    EXPECT_FLOAT_EQ(SoundMgr::SoundVol(), 1.0f);
}

TEST_F(SoundMgrTest, MusicOfTheSameNameGoesOnUnlessReset) {
    Make();
    SoundMgr::MusicPlay(false, &hall);
    Run(0.5f);
    SoundMgr::MusicPlay(false, &hallCopy);
    EXPECT_EQ(backend.PlayCount(), 1) << "same name, already playing: untouched";
    EXPECT_GT(SoundMgr::sMusic2D->Time(), 0.4f);
    SoundMgr::MusicPlay(true, &hall);
    EXPECT_EQ(backend.PlayCount(), 2);
    EXPECT_NEAR(SoundMgr::sMusic2D->Time(), 0.0f, 1e-6f);
    SoundMgr::MusicPlay(false, &room);
    EXPECT_EQ(SoundMgr::sMusic2D->clip, &room);
    EXPECT_TRUE(SoundMgr::sMusic2D->Loop());
    EXPECT_FLOAT_EQ(SoundMgr::sMusic2D->Volume(), SoundMgr::MusicVol());
    // The cast picks the overload that takes a clip rather than a name. A null clip leaves the
    // current music in place.
    SoundMgr::MusicPlay(false, static_cast<const AudioClip*>(nullptr));
    EXPECT_EQ(SoundMgr::sMusic2D->clip, &room);
}

TEST_F(SoundMgrTest, MusicPlaysAgainAfterClear) {
    Make();
    SoundMgr::MusicPlay(false, &hall);
    SoundMgr::MusicClear();
    EXPECT_FALSE(SoundMgr::isMusicPlaying());
    EXPECT_EQ(backend.ReleaseCount(), 1);
    // The source keeps its clip after a clear, so a matching name is not enough to skip the next
    // play; the music must also be playing.
    EXPECT_EQ(SoundMgr::sMusic2D->clip, &hall);
    SoundMgr::MusicPlay(false, &hall);
    EXPECT_TRUE(SoundMgr::isMusicPlaying());
    EXPECT_EQ(backend.PlayCount(), 2);
}

TEST_F(SoundMgrTest, LevelsAreClampedAndMuteStartsBelowOneHundredth) {
    struct Case {
        float set, stored;
    };
    for (Case c : {Case{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}}) {
        SoundMgr::SetMusicVol(c.set);
        EXPECT_FLOAT_EQ(SoundMgr::MusicVol(), c.stored) << c.set;
    }
    struct MuteCase {
        float sound;
        bool mute;
    };
    // The threshold is exclusive: 0.009 mutes, 0.01 does not. The last case leaves the level at
    // 1.0, which the check after the loop relies on.
    for (MuteCase c : {MuteCase{0.009f, true}, {0.01f, false}, {0.0f, true}, {1.0f, false}}) {
        SoundMgr::SetSoundVol(c.sound);
        EXPECT_EQ(SoundMgr::MuteSound(), c.mute) << c.sound;
    }
    LogCapture log;
    // NaN fails every ordered comparison, so clamping cannot be relied on to catch it. It is
    // reported and the old level of 1.0 stays.
    SoundMgr::SetSoundVol(std::nanf(""));
    EXPECT_TRUE(log.Contains("not a number"));
    EXPECT_FLOAT_EQ(SoundMgr::SoundVol(), 1.0f);
}

TEST_F(SoundMgrTest, TheSoundPoolGrowsWhenAllAreBusyAndIsReused) {
    Make(5);
    // No frame runs between the calls, so the first five clips still hold their sources and the
    // sixth call has to add one.
    for (int i = 0; i < 6; ++i) SoundMgr::SoundPlay(&click, 1.0f, 1.0f);
    EXPECT_EQ(SoundMgr::sPlayer2D.size(), 6u);
    EXPECT_EQ(backend.PlayingVoiceCount(), 6);
    // Longer than the 0.2 s clip, so all six sources are idle again and the next round needs no
    // new ones.
    Run(0.3f);
    for (int i = 0; i < 6; ++i) SoundMgr::SoundPlay2D(&click, 1.5f, 0.5f);
    EXPECT_EQ(SoundMgr::sPlayer2D.size(), 6u);
    EXPECT_FLOAT_EQ(SoundMgr::sPlayer2D[0]->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(SoundMgr::sPlayer2D[0]->Volume(), 0.5f);
}

TEST_F(SoundMgrTest, SoundChangesReachPlayingSourcesOnly) {
    Make(2);
    SoundMgr::SoundPlay(&click, 1.0f, 1.0f);
    SoundMgr::SetSoundVol(0.25f);
    EXPECT_FLOAT_EQ(SoundMgr::sPlayer2D[0]->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(SoundMgr::sPlayer2D[1]->Volume(), 1.0f) << "idle sources are left alone";
}

TEST_F(SoundMgrTest, DelayedSounds) {
    Make();
    SoundMgr::SoundPlayDelay(&click, 0.0f);
    EXPECT_EQ(backend.PlayCount(), 1);
    SoundMgr::SoundPlayDelay(&click, 0.5f);
    // 23 frames reach 0.46 s, short of the delay; three more reach 0.52 s and pass it.
    Run(0.46f);
    EXPECT_EQ(backend.PlayCount(), 1);
    Run(0.06f);
    EXPECT_EQ(backend.PlayCount(), 2);
}

TEST_F(SoundMgrTest, SubscribersHearChangesInOrderAndAFailingOneIsLogged) {
    std::vector<std::string> heard;
    SoundMgr::OnMusicVolChangeCB.Add([&](SoundType t) { heard.push_back(t == SoundType::Music ? "music1" : "?"); });
    SoundMgr::OnMusicVolChangeCB.Add([](SoundType) { throw std::runtime_error("subscriber broke"); });
    SoundMgr::OnMusicVolChangeCB.Add([&](SoundType) { heard.push_back("music2"); });
    SoundMgr::OnSoundVolChangeCB.Add([&](SoundType t) { heard.push_back(t == SoundType::Sound ? "sound" : "?"); });
    LogCapture log;
    // One global change notifies the music list and then the sound list. The throwing subscriber
    // is skipped over, so music2 is still heard.
    SoundMgr::SetGlobalVol(0.5f);
    EXPECT_EQ(heard, (std::vector<std::string>{"music1", "music2", "sound"}));
    EXPECT_TRUE(log.Contains("subscriber broke"));
    EXPECT_FLOAT_EQ(SoundMgr::GlobalVol(), 0.5f) << "the change stands";
}

TEST_F(SoundMgrTest, ClipsByName) {
    Make();
    SoundMgr::SetClipResolver([this](std::string_view name) { return name == "MusicRoom" ? &room : nullptr; });
    SoundMgr::MusicPlay(true, std::string_view("MusicRoom"));
    EXPECT_EQ(SoundMgr::sMusic2D->clip, &room);
    LogCapture log;
    EXPECT_EQ(SoundMgr::GetAudioClip("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("AudioManager GetAudioClip error: Nopeis not AudioClip ! "));
}

} // namespace
