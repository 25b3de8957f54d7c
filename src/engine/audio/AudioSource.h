#pragma once
// Plays clips through the current audio backend. All sound is 2D. A source has one main
// voice (Play) and any number of one-shots (PlayOneShot) on top; volume changes reach
// them all, and IsPlaying is true while any of them sounds.
#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    // The clip Play starts; changing it does not touch what is already playing.
    const AudioClip* clip = nullptr;

    float Volume() const { return _volume; }
    // Clamped into [0, 1].
    void SetVolume(float volume);
    float Pitch() const { return _pitch; }
    // Negative pitches are taken as 0 (no backward playback).
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);

    // Starts `clip` from the beginning, replacing the main voice. Without a clip, or on a
    // source that is not active and enabled, it logs and does nothing.
    void Play();
    // Stops the main voice and every one-shot.
    void Stop();
    // Plays `oneShot` once at Volume() x volumeScale, overlapping whatever plays already.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
    bool IsPlaying() const;
    // Seconds into the main voice's clip; 0 when it is not playing.
    float Time() const;

    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        AudioBackend::Voice id = 0;
        float volumeScale = 1.0f;
        uint32_t epoch = 0;
    };
    static bool Alive(const Voice& v);
    bool CanPlay(const char* what) const;
    void DropEnded();

    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    Voice _main;
    std::vector<Voice> _oneShots;
};

} // namespace engine
