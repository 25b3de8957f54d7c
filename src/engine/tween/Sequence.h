#pragma once
// Handle to one sequence of a TweenManager: a flat list of steps on a timeline.
//
// Same handle rules as Tween: a small value that is safe to keep; stale once the sequence is
// gone (IsActive() false, every call a no-op). Steps can only be added before the sequence's
// first Update, i.e. in the frame that creates it.
//
// Timeline: Append puts a tween at the current end; Join starts it together with the last
// appended or inserted tween (or interval); Insert puts it at an absolute time. Time left over
// when a step ends flows straight into the following steps, so a frame never loses time at a
// step boundary. Callbacks run on forward passes only (a Yoyo pass back does not repeat them).
// Nested tweens are driven by the sequence; their own id and unscaled flag are ignored.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <functional>

namespace engine {

class TweenManager;
namespace detail {
struct SequenceSlot;
}

class Sequence {
public:
    Sequence() = default;

    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    int Id() const;
    float Duration() const; // one pass, without delay

    Sequence Append(Tween tween) const;
    Sequence Join(Tween tween) const;
    Sequence Insert(float time, Tween tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence PrependInterval(float seconds) const; // moves every step later
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float time, std::function<void()> callback) const;

    Sequence SetId(int id) const;
    Sequence SetDelay(float seconds) const;
    // Restart and Yoyo; Incremental is not supported for sequences and plays as Restart.
    Sequence SetLoops(int count, LoopType type = LoopType::Restart) const;
    Sequence SetUpdate(bool unscaled) const;
    Sequence SetTarget(Handle<Object> target) const;

    Sequence OnStart(std::function<void()> callback) const;
    Sequence OnUpdate(std::function<void()> callback) const;
    Sequence OnComplete(std::function<void()> callback) const;
    Sequence OnKill(std::function<void()> callback) const;

    // With complete: plays every remaining step to the end at once (callbacks included; the
    // remaining loops too unless endless), then runs OnComplete.
    bool Kill(bool complete = false) const;
    bool Complete() const { return Kill(true); }

    friend bool operator==(const Sequence&, const Sequence&) = default;

private:
    friend class TweenManager;
    Sequence(uint32_t manager, uint32_t index, uint32_t generation)
        : _manager(manager), _index(index), _generation(generation) {}
    detail::SequenceSlot* Slot() const;
    // The slot when steps may still be added, logging why not otherwise.
    detail::SequenceSlot* Buildable(const char* what) const;
    TweenManager* Manager() const;

    uint32_t _manager = 0;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

} // namespace engine
