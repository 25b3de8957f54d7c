#pragma once
// Music on one dedicated source and sound effects on a small pool of sources that grows
// when every source is busy, at three volume levels (master, music, sound). The levels
// are static and outlive the component; creation reads the stored music and sound levels.
//
// Set `count` before the component wakes (inactive node or template builder).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace Arvella {

enum class SoundType { Sound = 0, Music = 1 };

// A list of volume-change subscribers, called in the order they were added. A subscriber
// that throws is logged; the others are still called.
class AudioCallBack {
public:
    using Fn = std::function<void(SoundType)>;

    // Returns a token for Remove.
    int Add(Fn fn);
    void Remove(int token);
    void Clear() { _subscribers.clear(); }
    explicit operator bool() const { return !_subscribers.empty(); }
    void Invoke(SoundType type) const;

private:
    std::vector<std::pair<int, Fn>> _subscribers;
    int _nextToken = 1;
};

class SoundMgr : public engine::Component {
public:
    using ClipResolver = std::function<const engine::AudioClip*(std::string_view name)>;

    // Sound sources made at creation.
    int count = 5;

    static inline SoundMgr* Instance = nullptr;
    static inline engine::AudioSource* sMusic2D = nullptr;
    static inline std::vector<engine::AudioSource*> sPlayer2D;
    static inline AudioCallBack OnMusicVolChangeCB;
    static inline AudioCallBack OnSoundVolChangeCB;

    // --- levels (setters clamp into [0, 1] and push the change to what is playing)
    static float GlobalVol() { return _globalVol; }
    static void SetGlobalVol(float value);
    // The effective music volume: music level x master level.
    static float MusicVol() { return _musicVol * _globalVol; }
    static void SetMusicVol(float value);
    // The effective sound volume: sound level x master level.
    static float SoundVol() { return _soundVol * _globalVol; }
    static void SetSoundVol(float value);
    static bool MuteSound() { return SoundVol() < 0.01f; }
    static bool isMusicPlaying();

    // --- music
    // Starts `clip` as the looping track. With isReset false a track of the same name that
    // is already playing goes on untouched (a stopped one restarts); isReset true restarts.
    static void MusicPlay(bool isReset, const engine::AudioClip* clip);
    static void MusicPlay(bool isReset, std::string_view name);
    static void MusicPlay2D(const engine::AudioClip* clip, bool isLoop, float volMul);
    // Stops the music and lets the backend drop the track's data; the clip stays assigned.
    static void MusicClear();

    // --- sound effects
    static void SoundPlay(const engine::AudioClip* clip, float pitch, float volMul) { SoundPlay2D(clip, pitch, volMul); }
    static void SoundPlay2D(const engine::AudioClip* clip, float pitch, float volMul);
    // Plays `clip` after `delay` seconds of game time (at once when delay <= 0).
    static void SoundPlayDelay(const engine::AudioClip* clip, float delay);

    // --- sources and clips
    // The music source (made on first use), or the first idle sound source (a new one when
    // all are busy). nullptr without a sound manager in the scene.
    static engine::AudioSource* GetAudioSource2D(SoundType type);
    // The clip of that name from the resources, or nullptr with a log line.
    static const engine::AudioClip* GetAudioClip(std::string_view sResName);
    // How GetAudioClip finds clips; the resource catalogue sets it.
    static void SetClipResolver(ClipResolver resolver);

    // --- change propagation (run by the setters)
    static void OnMusicVolumeChange();
    static void OnSoundVolumeChange();
    static void OnVolChange(SoundType soundType);

    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Routine PlayLater(const engine::AudioClip* clip, float delay);
    static bool Level(float value, const char* what, float& into);

    static inline float _globalVol = 1.0f;
    static inline float _musicVol = 1.0f;
    static inline float _soundVol = 1.0f;
};

} // namespace Arvella
