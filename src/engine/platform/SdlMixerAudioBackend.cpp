/*
 * Open starts the audio device and registers Hook, through which SDL_mixer's audio thread calls
 * MixInto for each block of output. The playback calls never touch the device: they edit entries
 * in _voices under _mutex, which MixInto also holds while mixing. A voice ends by having `playing`
 * cleared, and its entry is removed by a later Play. Voices refer to their clip by bare pointer,
 * so ReleaseClip has to be called before a clip that may be playing is destroyed.
 */
#include "engine/platform/SdlMixerAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

SdlMixerAudioBackend::~SdlMixerAudioBackend() { Close(); }

// Each failure undoes just what was started before it, so Open can be called again later.
bool SdlMixerAudioBackend::Open() {
    if (_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // No sound on this machine is an ordinary desktop situation: one warning, then silence.
        Log().warn("Audio: cannot start SDL audio ({}); playing without sound", SDL_GetError());
        return false;
    }
    // 1024 frames per block is about 23 ms at 44100 Hz.
    if (Mix_OpenAudio(kOutputRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log().warn("Audio: cannot open the audio device ({}); playing without sound", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // MixInto writes 16-bit stereo at kOutputRate without converting, so a device opened with
    // other settings is refused rather than fed samples it would misread.
    Mix_QuerySpec(&rate, &format, &channels);
    if (rate != kOutputRate || format != AUDIO_S16SYS || channels != 2) {
        Log().error("Audio: the device gave {} Hz, {} channels, format {:#x}; staying silent", rate, channels, format);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Registered last, when the format is known to fit. SDL_mixer keeps `this` until Close takes
    // the hook away.
    Mix_HookMusic(&SdlMixerAudioBackend::Hook, this);
    _open = true;
    return true;
}

void SdlMixerAudioBackend::Close() {
    if (!_open) return;
    // Unhooked before the device closes, so no callback reaches this object during the teardown.
    // The voices stay in the table and resume from where they were if the device is opened again.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

void SdlMixerAudioBackend::Hook(void* self, uint8_t* stream, int bytes) {
    // One stereo frame is two 16-bit samples, 4 bytes: a block of 4096 bytes is 1024 frames.
    static_cast<SdlMixerAudioBackend*>(self)->MixInto(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// The caller must hold _mutex and use the pointer only while holding it, since Play can move or
// erase entries. Ids start at 1, so the 0 returned by a failed Play matches nothing.
SdlMixerAudioBackend::VoiceState* SdlMixerAudioBackend::Find(Voice voice) {
    for (auto& v : _voices)
        if (v.id == voice) return &v;
    return nullptr;
}

const SdlMixerAudioBackend::VoiceState* SdlMixerAudioBackend::Find(Voice voice) const {
    for (const auto& v : _voices)
        if (v.id == voice) return &v;
    return nullptr;
}

// Returns 0 for a clip it cannot play: silently when the clip is empty, with an error for an
// unsupported channel count.
AudioBackend::Voice SdlMixerAudioBackend::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    if (clip.Empty() || clip.FrameCount() == 0 || clip.Channels() < 1 || clip.Channels() > 2) {
        if (!clip.Empty()) Log().error("Audio: cannot play \"{}\" ({} channels)", clip.Name(), clip.Channels());
        return 0;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // Finished voices are swept here, because Stop and MixInto merely mark them.
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(), [](const VoiceState& v) { return !v.playing; }),
                  _voices.end());
    VoiceState v;
    v.id = _nextId++;
    v.clip = &clip;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    // Pitch 0 is allowed and holds the voice at its position without ending it.
    v.pitch = std::max(0.0f, pitch);
    v.loop = loop;
    v.playing = true;
    _voices.push_back(v);
    return v.id;
}

void SdlMixerAudioBackend::Stop(Voice voice) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (auto* v = Find(voice)) v->playing = false;
}

bool SdlMixerAudioBackend::IsPlaying(Voice voice) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto* v = Find(voice);
    return v && v->playing;
}

float SdlMixerAudioBackend::Position(Voice voice) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto* v = Find(voice);
    // The playing check also protects the clip access below, as ReleaseClip clears both together.
    if (!v || !v->playing) return 0.0f;
    // Seconds within the clip, not time elapsed: frame 22050 of a 44100 Hz clip is 0.5 whatever
    // the pitch.
    return static_cast<float>(v->position / v->clip->SampleRate());
}

void SdlMixerAudioBackend::SetVolume(Voice voice, float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (auto* v = Find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void SdlMixerAudioBackend::SetPitch(Voice voice, float pitch) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (auto* v = Find(voice)) v->pitch = std::max(0.0f, pitch);
}

void SdlMixerAudioBackend::SetLoop(Voice voice, bool loop) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Turning the loop off lets the current pass play to its end.
    if (auto* v = Find(voice)) v->loop = loop;
}

// Waits for a block being mixed to finish, so after the return the mixer no longer reads the
// clip's samples.
void SdlMixerAudioBackend::ReleaseClip(const AudioClip& clip) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& v : _voices)
        if (v.clip == &clip) {
            v.playing = false;
            v.clip = nullptr;
        }
}

void SdlMixerAudioBackend::MixInto(int16_t* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(_mutex);
    // Summed in 32 bits and clamped once at the end, so loud voices can cancel out: 30000 + 10000
    // - 15000 gives 25000, where clamping at each step would give 17767.
    _accum.assign(static_cast<size_t>(frames) * 2, 0);
    for (int i = 0; i < frames * 2; ++i) _accum[static_cast<size_t>(i)] = out[i];
    for (auto& v : _voices) {
        if (!v.playing || !v.clip) continue;
        const auto& samples = v.clip->Samples();
        const int ch = v.clip->Channels();
        const double length = static_cast<double>(v.clip->FrameCount());
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 advances 0.5, and at pitch 2 it
        // advances 1.
        const double step = static_cast<double>(v.pitch) * v.clip->SampleRate() / kOutputRate;
        // A mono clip gives its single channel to both sides.
        auto sampleAt = [&](size_t frame, int c) -> double {
            return samples[frame * static_cast<size_t>(ch) + static_cast<size_t>(ch == 2 ? c : 0)];
        };
        for (int f = 0; f < frames && v.playing; ++f) {
            // The end is noticed when the next frame is due, so a voice that finishes exactly with
            // a block still counts as playing until the next one.
            if (v.position >= length) {
                if (v.loop && length > 0) v.position = std::fmod(v.position, length);
                else {
                    v.playing = false;
                    break;
                }
            }
            // The sample is interpolated between two clip frames: at position 10.25 with values
            // 1000 and 2000 it is 1250, or 625 at half volume.
            const size_t i0 = static_cast<size_t>(v.position);
            const double t = v.position - static_cast<double>(i0);
            // The frame after the last is the first again for a loop, silence otherwise.
            const size_t i1 = i0 + 1 < static_cast<size_t>(length) ? i0 + 1 : 0;
            const bool hasNext = i0 + 1 < static_cast<size_t>(length) || v.loop;
            for (int c = 0; c < 2; ++c) {
                const double a = sampleAt(i0, c), b = hasNext ? sampleAt(i1, c) : 0.0;
                _accum[static_cast<size_t>(f * 2 + c)] += static_cast<int32_t>(std::lround((a + (b - a) * t) * v.volume));
            }
            v.position += step;
            // Wrapped at once so that Position stays below the clip's length between blocks. The
            // remainder is kept: 100.5 in a clip of 100 frames becomes 0.5, which leaves no jump
            // in the loop.
            if (v.loop && v.position >= length) v.position = std::fmod(v.position, length);
        }
    }
    for (int i = 0; i < frames * 2; ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(_accum[static_cast<size_t>(i)], -32768, 32767));
}

} // namespace engine
