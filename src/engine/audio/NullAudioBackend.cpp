/*
 * Simulates playback without sound by keeping a record per voice and working out its position from
 * the clock when asked. There is no update step: a voice ends simply because Ended starts to
 * return true. Play then reuses that slot under a new id, so an old id finds nothing. Changes of
 * pitch or looping first fold the time played so far into the offset.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

double NullAudioBackend::Now() { return Time::UnscaledNow(); }

// With offset 2, start time 10, pitch 0.5 and the clock at 13, this gives 2 + 3 x 0.5 = 3.5 clip
// seconds.
double NullAudioBackend::Played(const State& s) {
    // A new scene restarts its clock; a voice from before never runs backwards.
    return s.offset + std::max(0.0, Now() - s.startedAt) * s.pitch;
}

bool NullAudioBackend::Ended(const State& s) {
    if (s.stopped) return true;
    // Counting a clip without length as ended, even when looping, also keeps the fmod calls below
    // from dividing by zero.
    if (s.length <= 0.0f) return true;
    return !s.loop && Played(s) >= s.length;
}

NullAudioBackend::State* NullAudioBackend::Find(Voice voice) {
    if (voice <= 0) return nullptr;
    for (State& s : _voices)
        if (s.id == voice) return &s;
    return nullptr;
}

const NullAudioBackend::State* NullAudioBackend::Find(Voice voice) const {
    return const_cast<NullAudioBackend*>(this)->Find(voice);
}

AudioBackend::Voice NullAudioBackend::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    State* slot = nullptr;
    for (State& s : _voices)
        if (Ended(s)) {
            slot = &s;
            break;
        }
    // Growing the vector may move the states, so a pointer from Find must not be kept across Play.
    if (!slot) slot = &_voices.emplace_back();
    *slot = State{};
    slot->id = _nextId++;
    slot->clip = &clip;
    slot->length = clip.Length();
    slot->volume = volume;
    slot->pitch = std::max(0.0f, pitch);
    slot->loop = loop;
    // An empty clip still gets an id and counts as a play, but its voice has ended from the start.
    slot->stopped = clip.Empty();
    slot->startedAt = Now();
    ++_plays;
    return slot->id;
}

void NullAudioBackend::Stop(Voice voice) {
    if (State* s = Find(voice)) s->stopped = true;
}

bool NullAudioBackend::IsPlaying(Voice voice) const {
    const State* s = Find(voice);
    return s && !Ended(*s);
}

float NullAudioBackend::Position(Voice voice) const {
    const State* s = Find(voice);
    if (!s || Ended(*s)) return 0.0f;
    const double played = Played(*s);
    return static_cast<float>(s->loop ? std::fmod(played, static_cast<double>(s->length)) : played);
}

void NullAudioBackend::SetVolume(Voice voice, float volume) {
    if (State* s = Find(voice)) s->volume = volume;
}

void NullAudioBackend::SetPitch(Voice voice, float pitch) {
    State* s = Find(voice);
    if (!s || Ended(*s)) return;
    // Re-base, so the time already played keeps its old speed.
    s->offset = Played(*s);
    s->startedAt = Now();
    s->pitch = std::max(0.0f, pitch);
}

void NullAudioBackend::SetLoop(Voice voice, bool loop) {
    State* s = Find(voice);
    if (!s || Ended(*s) || s->loop == loop) return;
    if (!loop) { // keep the position inside the current pass
        // A 4 second loop that has played 9.5 seconds goes on from 1.5 and ends 2.5 clip seconds
        // later. Unfolded, 9.5 would already be past the length and the voice would end at once.
        s->offset = std::fmod(Played(*s), static_cast<double>(s->length));
        s->startedAt = Now();
    }
    s->loop = loop;
}

void NullAudioBackend::ReleaseClip(const AudioClip& clip) {
    for (State& s : _voices)
        if (s.clip == &clip) s.stopped = true;
    ++_releases;
}

float NullAudioBackend::VoiceVolume(Voice voice) const {
    const State* s = Find(voice);
    return s ? s->volume : 0.0f;
}

const AudioClip* NullAudioBackend::VoiceClip(Voice voice) const {
    const State* s = Find(voice);
    return s ? s->clip : nullptr;
}

int NullAudioBackend::PlayingVoiceCount() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const State& s) { return !Ended(s); }));
}

} // namespace engine
