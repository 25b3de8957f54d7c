/*
 * Starts and steers sounds by handing clips to the current audio backend and keeping the voice ids
 * it returns. Play holds one replaceable main voice, while PlayOneShot adds to a list that is
 * pruned on the next one-shot. Nothing here is told when a voice ends, so Alive asks the backend
 * before an id is used. Disabling or destroying the source silences it through Stop.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

// Id 0 means no voice. The epoch is compared before the backend is asked, so an id taken under
// another epoch counts as dead and is never looked up, even if the present backend uses the same
// number.
bool AudioSource::Alive(const Voice& v) {
    return v.id != 0 && v.epoch == AudioBackend::Epoch() && AudioBackend::Current().IsPlaying(v.id);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    AudioBackend& backend = AudioBackend::Current();
    if (Alive(_main)) backend.SetVolume(_main.id, _volume);
    // Each one-shot keeps its own scale, so a source volume of 0.5 on a one-shot started at 0.5
    // gives 0.25.
    for (const Voice& v : _oneShots)
        if (Alive(v)) backend.SetVolume(v.id, _volume * v.volumeScale);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::max(0.0f, pitch);
    AudioBackend& backend = AudioBackend::Current();
    if (Alive(_main)) backend.SetPitch(_main.id, _pitch);
    for (const Voice& v : _oneShots)
        if (Alive(v)) backend.SetPitch(v.id, _pitch);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (Alive(_main)) AudioBackend::Current().SetLoop(_main.id, loop);
}

bool AudioSource::CanPlay(const char* what) const {
    if (!IsActiveAndEnabled()) {
        Log().warn("AudioSource.{} on '{}' ignored: the source is not active", what, node() ? GetNode().Name() : "");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!clip) {
        Log().warn("AudioSource.Play on '{}' without a clip", GetNode().Name());
        return;
    }
    if (!CanPlay("Play")) return;
    AudioBackend& backend = AudioBackend::Current();
    if (Alive(_main)) backend.Stop(_main.id);
    _main = {backend.Play(*clip, _volume, _pitch, _loop), 1.0f, AudioBackend::Epoch()};
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Log().warn("AudioSource.PlayOneShot on '{}' without a clip", GetNode().Name());
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    // Ended voices are dropped before adding, which keeps the list from growing with each shot.
    DropEnded();
    const AudioBackend::Voice id = AudioBackend::Current().Play(*oneShot, _volume * volumeScale, _pitch, false);
    if (id != 0) _oneShots.push_back({id, volumeScale, AudioBackend::Epoch()});
}

void AudioSource::Stop() {
    AudioBackend& backend = AudioBackend::Current();
    if (Alive(_main)) backend.Stop(_main.id);
    for (const Voice& v : _oneShots)
        if (Alive(v)) backend.Stop(v.id);
    // Forgetting the ids makes a repeated Stop harmless.
    _main = {};
    _oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    if (Alive(_main)) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), Alive);
}

float AudioSource::Time() const { return Alive(_main) ? AudioBackend::Current().Position(_main.id) : 0.0f; }

void AudioSource::DropEnded() {
    _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(), [](const Voice& v) { return !Alive(v); }),
                    _oneShots.end());
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

} // namespace engine
