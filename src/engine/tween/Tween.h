#pragma once
// Handle to one tween of a TweenManager.
//
// A Tween is a small value (manager id, slot index, generation); copy it and keep it as long as
// you like. While the tween lives, the setters configure it and return the same handle for
// chaining. Once it has finished or been killed, or its manager is gone, the handle goes stale:
// IsActive() reads false and every setter quietly does nothing. A recycled slot never answers
// to an old handle, so holding a handle past the tween's end is safe, not undefined.
//
// Configure a tween in the frame that creates it: its start value is read when it starts (on its
// first Update after the delay), and From/SetRelative are refused once it has started. A tween
// put into a Sequence belongs to that sequence: set its delay and loops before adding it; it
// cannot be killed on its own.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenValue.h"

#include <cstdint>
#include <functional>

namespace engine {

class TweenManager;
namespace detail {
struct TweenSlot;
}

class Tween {
public:
    Tween() = default;

    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    int Id() const;            // 0 when stale
    float Duration() const;    // one loop, without delay; 0 when stale

    Tween SetId(int id) const;
    Tween SetDelay(float seconds) const;
    Tween SetEase(Ease ease) const;
    // count: number of loops (1 = play once), -1 = endless.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The end value is added to the value read at start.
    Tween SetRelative(bool relative = true) const;
    // Plays from the end value back to the value read at start.
    Tween From() const;
    // Plays from `value` to the end value instead of from the value read at start.
    template <TweenValue T>
    Tween From(T value) const { return FromValue(ToVec4(value), TweenKindOf<T>()); }
    // true: advance with unscaled frame time (ignores the time scale).
    Tween SetUpdate(bool unscaled) const;
    // Guard: once this object is deleted the tween dies quietly (no setter call, no callbacks).
    Tween SetTarget(Handle<Object> target) const;

    Tween OnStart(std::function<void()> callback) const;    // once, when the delay has passed
    Tween OnUpdate(std::function<void()> callback) const;   // after every value change
    Tween OnComplete(std::function<void()> callback) const; // when the last loop ends (or on Kill(complete))
    Tween OnKill(std::function<void()> callback) const;     // when it is removed, finished or killed

    // Stops the tween; with complete it first jumps to its end value and runs OnComplete.
    // Returns whether a live tween was stopped.
    bool Kill(bool complete = false) const;
    bool Complete() const { return Kill(true); }

    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend class TweenManager;
    friend class Sequence;
    Tween(uint32_t manager, uint32_t index, uint32_t generation)
        : _manager(manager), _index(index), _generation(generation) {}
    detail::TweenSlot* Slot() const;
    Tween FromValue(const glm::vec4& value, int kind) const;

    uint32_t _manager = 0; // 0 never names a manager
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

} // namespace engine
