#pragma once
// The seam between audio sources and whatever makes sound. A backend plays clips on
// voices; a voice id is never reused, so asking about a finished voice is always safe.
// One backend is current for the whole process; by default a NullAudioBackend.
#include <cstdint>

namespace engine {

class AudioClip;

class AudioBackend {
public:
    using Voice = int; // 0 names no voice

    virtual ~AudioBackend() = default;

    // Starts `clip` from its beginning. Volume is 0..1, pitch a speed factor (1 = as
    // recorded). Returns 0 when the clip cannot be played.
    virtual Voice Play(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    // False once the voice has ended, was stopped, or never existed.
    virtual bool IsPlaying(Voice voice) const = 0;
    // Seconds into the clip (0 for a voice that is not playing).
    virtual float Position(Voice voice) const = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    virtual void SetPitch(Voice voice, float pitch) = 0;
    virtual void SetLoop(Voice voice, bool loop) = 0;
    // Drops whatever the backend keeps for `clip` (converted samples, mixer chunks) and
    // stops its voices; the clip itself stays usable and is prepared again on its next play.
    virtual void ReleaseClip(const AudioClip& clip) = 0;

    static AudioBackend& Current();
    // Makes `backend` current (not owned); nullptr goes back to the built-in null backend.
    // Voices started on the previous backend are forgotten by the sources.
    static void SetCurrent(AudioBackend* backend);
    // Changes with every SetCurrent, so sources can tell their voices are from an old backend.
    static uint32_t Epoch();
};

} // namespace engine
