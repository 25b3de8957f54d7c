#pragma once
// A silent backend for headless runs and tests. Voices advance on the frame clock
// (unscaled frame time x pitch), so a one-shot ends after its clip's length and a looping
// voice wraps round.
#include "engine/audio/AudioBackend.h"

#include <vector>

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    Voice Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    float Position(Voice voice) const override;
    void SetVolume(Voice voice, float volume) override;
    void SetPitch(Voice voice, float pitch) override;
    void SetLoop(Voice voice, bool loop) override;
    void ReleaseClip(const AudioClip& clip) override;

    // What tests look at.
    float VoiceVolume(Voice voice) const;
    const AudioClip* VoiceClip(Voice voice) const;
    int PlayingVoiceCount() const;
    int ReleaseCount() const { return _releases; }
    int PlayCount() const { return _plays; }

private:
    struct State {
        Voice id = 0;
        const AudioClip* clip = nullptr;
        float length = 0.0f;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool stopped = true;
        double startedAt = 0.0; // unscaled scene time at which `offset` was reached
        double offset = 0.0;    // clip seconds played before startedAt
    };

    static double Now();
    // Clip seconds played so far, before looping is folded in.
    static double Played(const State& s);
    static bool Ended(const State& s);
    State* Find(Voice voice);
    const State* Find(Voice voice) const;

    std::vector<State> _voices;
    Voice _nextId = 1;
    int _releases = 0;
    int _plays = 0;
};

} // namespace engine
