#pragma once
// Sound through SDL_mixer: SDL_mixer owns the audio device and we mix our voices into its
// stream (a music hook), which gives exact positions, per-voice pitch and seamless loops
// for the engine's in-memory PCM clips.
#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
    static constexpr int kOutputRate = 44100;

    SdlMixerAudioBackend() = default;
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    // Opens the audio device (44.1 kHz, 16-bit stereo). False with one warning when the machine
    // has no sound (no audio driver, no device) and an error for a device that will not take
    // the format; the backend then stays usable but silent (voices still advance when MixInto
    // is called).
    bool Open();
    void Close();
    bool IsOpen() const { return _open; }

    Voice Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    float Position(Voice voice) const override;
    void SetVolume(Voice voice, float volume) override;
    void SetPitch(Voice voice, float pitch) override;
    void SetLoop(Voice voice, bool loop) override;
    void ReleaseClip(const AudioClip& clip) override;

    // Adds `frames` stereo frames of every playing voice to `out` (interleaved, saturating)
    // and advances the voices. Called from the audio thread; public so it can be tested.
    void MixInto(int16_t* out, int frames);

private:
    struct VoiceState {
        Voice id = 0;
        const AudioClip* clip = nullptr;
        double position = 0.0; // in clip frames
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
    };
    VoiceState* Find(Voice voice);
    const VoiceState* Find(Voice voice) const;
    static void Hook(void* self, uint8_t* stream, int bytes);

    mutable std::mutex _mutex;
    std::vector<VoiceState> _voices;
    std::vector<int32_t> _accum;
    Voice _nextId = 1;
    bool _open = false;
};

} // namespace engine
