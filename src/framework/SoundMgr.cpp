/*
 * Plays music on one source and sound effects on a growing list of them, all components of the
 * manager's node. Awake publishes Instance, makes the first sources and loads the stored levels;
 * playing then gets its source from GetAudioSource2D, which needs that Instance. A level change is
 * checked by Level, applied to the sources and then announced to the subscribers.
 */
#include "framework/SoundMgr.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/PreferenceUtil.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace Arvella {
namespace {
// While this is empty, every lookup by name fails with a logged error.
SoundMgr::ClipResolver g_resolver;
}

// ---------------------------------------------------------------- callbacks

int AudioCallBack::Add(Fn fn) {
    // Tokens count up with each Add, so an old token does not match a later subscriber.
    _subscribers.emplace_back(_nextToken, std::move(fn));
    return _nextToken++;
}

void AudioCallBack::Remove(int token) {
    std::erase_if(_subscribers, [token](const auto& s) { return s.first == token; });
}

// Runs on a copy of the list: a subscriber removed during the round is still called in it, and one
// added waits for the next. An exception is logged and the others still get their call.
void AudioCallBack::Invoke(SoundType type) const {
    const auto subscribers = _subscribers; // a subscriber may add or remove others
    for (const auto& [token, fn] : subscribers) {
        try {
            if (fn) fn(type);
        } catch (const std::exception& e) {
            engine::Log().error("SoundMgr volume callback failed: {}", e.what());
        } catch (...) {
            engine::Log().error("SoundMgr volume callback failed with an unknown error");
        }
    }
}

// ---------------------------------------------------------------- lifecycle

void SoundMgr::Awake() {
    Instance = this;
    if (count < 0) {
        engine::Log().error("SoundMgr: count {} is negative; no sound sources are made up front", count);
        count = 0;
    }
    sPlayer2D.clear();
    for (int i = 0; i < count; ++i) sPlayer2D.push_back(GetNode().AddComponent<engine::AudioSource>());
    // Going through the setters clamps the stored levels and rejects one that is not a number.
    SetSoundVol(PreferenceUtil::GetSoundVol(1.0f));
    SetMusicVol(PreferenceUtil::GetMusicVol(0.3f));
}

void SoundMgr::OnDestroy() {
    // Once a later manager has taken over Instance, this one leaves the shared state to it.
    if (Instance != this) return;
    Instance = nullptr;
    sMusic2D = nullptr; // the sources die with this node
    sPlayer2D.clear();
}

// ---------------------------------------------------------------- levels

bool SoundMgr::Level(float value, const char* what, float& into) {
    // Caught first because std::clamp lets NaN through: its comparisons with the bounds are both
    // false.
    if (std::isnan(value)) {
        engine::Log().error("SoundMgr: {} is not a number; the level stays {}", what, into);
        return false;
    }
    into = std::clamp(value, 0.0f, 1.0f);
    return true;
}

void SoundMgr::SetGlobalVol(float value) {
    // A rejected value changes no source and notifies nobody.
    if (!Level(value, "GlobalVol", _globalVol)) return;
    OnMusicVolumeChange();
    OnSoundVolumeChange();
}

void SoundMgr::SetMusicVol(float value) {
    if (Level(value, "MusicVol", _musicVol)) OnMusicVolumeChange();
}

void SoundMgr::SetSoundVol(float value) {
    if (Level(value, "SoundVol", _soundVol)) OnSoundVolumeChange();
}

bool SoundMgr::isMusicPlaying() { return sMusic2D && sMusic2D->IsPlaying(); }

void SoundMgr::OnMusicVolumeChange() {
    if (sMusic2D) sMusic2D->SetVolume(MusicVol());
    if (OnMusicVolChangeCB) OnMusicVolChangeCB.Invoke(SoundType::Music);
}

void SoundMgr::OnSoundVolumeChange() {
    // Idle sources are left alone: every play sets the volume anew.
    for (engine::AudioSource* source : sPlayer2D)
        if (source->IsPlaying()) source->SetVolume(SoundVol());
    OnVolChange(SoundType::Sound);
}

void SoundMgr::OnVolChange(SoundType soundType) {
    switch (soundType) {
    case SoundType::Music:
        if (OnMusicVolChangeCB) OnMusicVolChangeCB.Invoke(SoundType::Music);
        break;
    case SoundType::Sound:
        if (OnSoundVolChangeCB) OnSoundVolChangeCB.Invoke(SoundType::Sound);
        break;
    }
}

// ---------------------------------------------------------------- sources and clips

engine::AudioSource* SoundMgr::GetAudioSource2D(SoundType type) {
    if (!Instance) {
        engine::Log().warn("SoundMgr: no sound manager in the scene; nothing is played");
        return nullptr;
    }
    if (type == SoundType::Music) {
        if (!sMusic2D) sMusic2D = Instance->GetNode().AddComponent<engine::AudioSource>();
        return sMusic2D;
    }
    for (engine::AudioSource* source : sPlayer2D)
        if (!source->IsPlaying()) return source;
    engine::AudioSource* grown = Instance->GetNode().AddComponent<engine::AudioSource>();
    sPlayer2D.push_back(grown);
    return grown;
}

void SoundMgr::SetClipResolver(ClipResolver resolver) { g_resolver = std::move(resolver); }

// Null when no resolver is set or it finds nothing; the play methods accept that.
const engine::AudioClip* SoundMgr::GetAudioClip(std::string_view sResName) {
    const engine::AudioClip* clip = g_resolver ? g_resolver(sResName) : nullptr;
    if (!clip) engine::Log().error("AudioManager GetAudioClip error: {}is not AudioClip ! ", sResName);
    return clip;
}

// ---------------------------------------------------------------- music

void SoundMgr::MusicPlay(bool isReset, const engine::AudioClip* clip) {
    if (!clip) return;
    // Compared by name, so asking for the current track again lets it run on instead of starting
    // over. Its volume and loop setting stay as they were.
    if (!isReset && sMusic2D && sMusic2D->clip && sMusic2D->clip->Name() == clip->Name()) {
        if (!sMusic2D->IsPlaying()) sMusic2D->Play();
        return;
    }
    MusicPlay2D(clip, true, 1.0f);
}

void SoundMgr::MusicPlay(bool isReset, std::string_view name) { MusicPlay(isReset, GetAudioClip(name)); }

void SoundMgr::MusicPlay2D(const engine::AudioClip* clip, bool isLoop, float volMul) {
    if (!clip) {
        engine::Log().warn("SoundMgr.MusicPlay2D without a clip");
        return;
    }
    engine::AudioSource* source = GetAudioSource2D(SoundType::Music);
    if (!source) return;
    source->clip = clip;
    source->SetLoop(isLoop);
    source->SetVolume(MusicVol() * volMul);
    if (isLoop) {
        source->Play();
    } else {
        source->PlayOneShot(clip);
    }
}

void SoundMgr::MusicClear() {
    if (!sMusic2D) return;
    // Stopped first, so the clip is not playing when its data is released. The source keeps its
    // clip pointer, so a later MusicPlay of the same name without a reset just calls Play.
    sMusic2D->Stop();
    if (sMusic2D->clip) engine::AudioBackend::Current().ReleaseClip(*sMusic2D->clip);
}

// ---------------------------------------------------------------- sound effects

void SoundMgr::SoundPlay2D(const engine::AudioClip* clip, float pitch, float volMul) {
    if (!clip) {
        engine::Log().warn("SoundMgr.SoundPlay2D without a clip");
        return;
    }
    engine::AudioSource* source = GetAudioSource2D(SoundType::Sound);
    if (!source) return;
    source->clip = clip;
    source->SetLoop(false);
    source->SetVolume(SoundVol() * volMul);
    // A reused source still has the pitch of its last sound, so it is set on every play.
    source->SetPitch(pitch);
    source->PlayOneShot(clip);
}

// The clip must outlive the delay. Source and volume are chosen after the wait, so a level changed
// meanwhile applies.
engine::Routine SoundMgr::PlayLater(const engine::AudioClip* clip, float delay) {
    co_await engine::WaitSeconds(delay);
    SoundPlay2D(clip, 1.0f, 1.0f);
}

void SoundMgr::SoundPlayDelay(const engine::AudioClip* clip, float delay) {
    // A zero or negative delay plays within this call, without a routine.
    if (delay <= 0.0f) {
        SoundPlay2D(clip, 1.0f, 1.0f);
        return;
    }
    // The routine runs on the manager, so without one there is nothing to wait on.
    if (!Instance) {
        engine::Log().warn("SoundMgr: no sound manager in the scene; the delayed sound is dropped");
        return;
    }
    Instance->StartRoutine(PlayLater(clip, delay));
}

} // namespace Arvella
