#pragma once
// The tween library's keyed manager: owns every tween and sequence, updates them once per frame
// and finds them by id.
//
// Ownership and timing
// - The scene owns one manager, makes it current (SetCurrent) and calls Update(scaled, unscaled)
//   once per frame in the tween phase. Current() falls back to a process default instance when
//   no scene has set one; nothing updates that default unless its user calls Update.
// - A tween or sequence created at any time is first advanced by the next Update (with that
//   frame's whole delta). Creating or killing from inside callbacks during Update is safe:
//   kills only mark, new tweens wait for the next Update.
// - Every tween and sequence carries an int id (default 0). Kill(id) stops the top-level tweens
//   and sequences with that id (a tween inside a sequence goes with its sequence).
//
// Memory
// - SetCapacity pre-reserves slots, the per-frame lists and eight steps per sequence. Within
//   capacity, Update never allocates, and creating plus finishing tweens reuses slots; the only
//   allocations then are the ones std::function makes for captures that do not fit its small
//   buffer (16 bytes with libstdc++), which happen at creation. Beyond capacity the storage grows.
// - Slots are stable in memory (deque), so growing during a callback never moves a live tween.
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSlot.h"
#include "engine/tween/TweenValue.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

class TweenManager {
public:
    TweenManager();
    ~TweenManager(); // drops every tween without running callbacks
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // nullptr restores the process default instance.
    static void SetCurrent(TweenManager* manager);
    static TweenManager& Current();

    // Grows storage to at least this many tweens and sequences (never shrinks).
    void SetCapacity(int tweens, int sequences);
    int TweenCapacity() const { return static_cast<int>(_tweens.size()); }
    int SequenceCapacity() const { return static_cast<int>(_sequences.size()); }

    // The ease given to tweens created from now on (OutQuad unless changed).
    void SetDefaultEase(Ease ease) { _defaultEase = ease; }
    Ease DefaultEase() const { return _defaultEase; }

    // A tween of a value of type T (float, int, vec2, vec3, vec4) from the getter's value at
    // start to endValue over `duration` seconds. The type of endValue picks the kind; int tweens
    // ease as floats and round to the nearest integer, halves to even.
    template <TweenValue T>
    Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
             T endValue, float duration) {
        return CreateTween(TweenAccess<T>{std::move(getter), std::move(setter)}, ToVec4(endValue), duration);
    }

    Sequence CreateSequence();
    // A sequence that waits `delay` seconds and then runs `callback`.
    Sequence DelayedCall(float delay, std::function<void()> callback);

    void Update(float scaledDelta, float unscaledDelta);

    // Stops every top-level tween and sequence with this id; with complete each first reaches its
    // end (sequences play their remaining steps, callbacks included) and runs OnComplete.
    // Returns how many were stopped; unknown ids and repeated kills return 0.
    int Kill(int id, bool complete = false);
    bool Kill(const Tween& tween, bool complete = false);
    bool Kill(const Sequence& sequence, bool complete = false);
    int Complete(int id) { return Kill(id, true); }
    int KillAll(bool complete = false);

    // Whether a live top-level tween or sequence has this id.
    bool IsTweening(int id) const;
    // Live top-level tweens and sequences (waiting, delayed or running).
    int ActiveCount() const;
    // Live leaf tweens, those inside sequences included.
    int TweenCount() const;
    int SequenceCount() const;

private:
    friend class Tween;
    friend class Sequence;

    struct Entry {
        uint32_t index;
        uint32_t generation;
        bool sequence;
    };

    static TweenManager* FromRegistry(uint32_t id);
    uint32_t RegistryId() const { return _registryId; }

    Tween CreateTween(TweenAccessor access, const glm::vec4& endValue, float duration);
    detail::TweenSlot* LiveTween(uint32_t index, uint32_t generation);
    detail::SequenceSlot* LiveSequence(uint32_t index, uint32_t generation);
    detail::TweenCommon& Common(const Entry& entry);
    const detail::TweenCommon& Common(const Entry& entry) const;

    // Puts a pending top-level tween into a sequence; false (logged) when it cannot be nested.
    bool Nest(detail::SequenceSlot& sequence, uint32_t sequenceIndex, const Tween& tween, float start,
              bool setsJoinPoint, const char* what);

    void UpdateTween(detail::TweenSlot& tween, float delta);
    void UpdateSequence(detail::SequenceSlot& sequence, float delta);
    bool AdvanceTween(detail::TweenSlot& tween, float delta, bool toEnd);
    bool AdvanceSequence(detail::SequenceSlot& sequence, float delta, bool toEnd);
    bool PlaySteps(detail::SequenceSlot& sequence, float position, bool forward);
    void BeginPass(detail::SequenceSlot& sequence, bool rewind);
    void StartTween(detail::TweenSlot& tween);
    void SetNestedTime(detail::TweenSlot& tween, float localTime);
    void ApplyTween(detail::TweenSlot& tween);
    void KillEntry(const Entry& entry, bool complete);
    void KillTween(detail::TweenSlot& tween, bool complete);
    void KillSequence(detail::SequenceSlot& sequence, bool complete);
    void FinishTween(detail::TweenSlot& tween);
    void FinishSequence(detail::SequenceSlot& sequence);
    void MarkDead(detail::TweenSlot& tween);
    void MarkDead(detail::SequenceSlot& sequence); // its nested tweens die with it
    void RunNestedKillCallbacks(detail::SequenceSlot& sequence);
    static bool Killable(const detail::TweenCommon& common);

    // Runs fn; a throwing callback is logged and drops only its own tween.
    template <typename Slot, typename Fn>
    void Guarded(Slot& slot, Fn&& fn);

    void MergePending();
    void Compact();
    void Recycle(const Entry& entry);
    void RecycleTween(uint32_t index);
    uint32_t AllocTween();
    uint32_t AllocSequence();

    std::deque<detail::TweenSlot> _tweens;
    std::deque<detail::SequenceSlot> _sequences;
    std::vector<uint32_t> _freeTweens;
    std::vector<uint32_t> _freeSequences;
    std::vector<Entry> _active;  // updated in creation order
    std::vector<Entry> _pending; // created since the last Update
    Ease _defaultEase = Ease::OutQuad;
    uint32_t _registryId = 0;
    int _busy = 0;      // > 0 while user code may be on the stack
    bool _dirty = false; // something died since the last compaction
    bool _grewWarned = false;
};

} // namespace engine
