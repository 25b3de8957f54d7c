/*
 * Implements the tween handle: each call resolves manager id, index and generation to a slot,
 * writes one setting into it and returns the handle for chaining. The slot is looked up anew every
 * time, so no pointer outlives a call. TweenManager reads these settings later, when it starts and
 * advances the tween. That is why some setters refuse a tween that has started or is nested: the
 * values derived from the setting are fixed by then.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

#include <cmath>

namespace engine {

using detail::FromMode;
using detail::SlotState;
using detail::TweenSlot;

// Null has two causes that callers treat alike: the manager is gone, or the slot no longer belongs
// to this generation.
TweenSlot* Tween::Slot() const {
    TweenManager* manager = TweenManager::FromRegistry(_manager);
    return manager ? manager->LiveTween(_index, _generation) : nullptr;
}

bool Tween::IsActive() const { return Slot() != nullptr; }

int Tween::Id() const {
    const TweenSlot* t = Slot();
    return t ? t->id : 0;
}

float Tween::Duration() const {
    const TweenSlot* t = Slot();
    return t ? t->duration : 0.0f;
}

Tween Tween::SetId(int id) const {
    if (TweenSlot* t = Slot()) t->id = id;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    TweenSlot* t = Slot();
    if (!t) return *this;
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log().warn("Tween::SetDelay: delay {} is not valid; using 0", seconds);
        seconds = 0.0f;
    }
    // Nest has already worked out the step's length from delay, duration and loops. A later change
    // would make the tween disagree with the sequence's timeline; SetLoops has the same check for
    // the same reason.
    if (t->state == SlotState::Nested) {
        Log().warn("Tween::SetDelay: the tween is already in a sequence; set its delay before adding it");
        return *this;
    }
    t->delay = seconds;
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    if (TweenSlot* t = Slot()) t->ease = ease;
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    TweenSlot* t = Slot();
    if (!t) return *this;
    if (count == 0 || count < -1) {
        Log().warn("Tween::SetLoops: {} loops is not valid (-1 is endless); playing once", count);
        count = 1;
    }
    if (t->state == SlotState::Nested) {
        Log().warn("Tween::SetLoops: the tween is already in a sequence; set its loops before adding it");
        return *this;
    }
    // AdvanceTween finishes a tween without duration on its first step, so there is no loop that
    // could repeat.
    if (count == -1 && t->duration <= 0.0f) {
        Log().warn("Tween::SetLoops: an endless tween needs a duration above 0; playing once");
        count = 1;
    }
    t->loops = count;
    t->loopType = type;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    TweenSlot* t = Slot();
    if (!t) return *this;
    // StartTween reads the relative flag and the from mode once, to compute start and change, so a
    // later write would do nothing.
    if (t->started) {
        Log().warn("Tween::SetRelative: the tween has already started; ignored");
        return *this;
    }
    t->relative = relative;
    return *this;
}

Tween Tween::From() const {
    TweenSlot* t = Slot();
    if (!t) return *this;
    if (t->started) {
        Log().warn("Tween::From: the tween has already started; ignored");
        return *this;
    }
    // Replaces an earlier Explicit mode; of several From calls the last accepted one counts.
    t->fromMode = FromMode::Flip;
    return *this;
}

// The kind is compared with the index of the accessor variant. Kinds 1 and 2 mix freely because
// both use just the x component; any other mismatch is refused. A kind 1 value fits a kind 2
// tween, but not a kind 3 one.
Tween Tween::FromValue(const glm::vec4& value, int kind) const {
    TweenSlot* t = Slot();
    if (!t) return *this;
    const int own = static_cast<int>(t->access.index());
    const bool scalars = (own == 1 || own == 2) && (kind == 1 || kind == 2);
    if (own != kind && !scalars) {
        Log().error("Tween::From: the value's type does not match the tween's; ignored");
        return *this;
    }
    if (t->started) {
        Log().warn("Tween::From: the tween has already started; ignored");
        return *this;
    }
    t->fromMode = FromMode::Explicit;
    t->fromValue = value;
    return *this;
}

Tween Tween::SetUpdate(bool unscaled) const {
    if (TweenSlot* t = Slot()) t->unscaled = unscaled;
    return *this;
}

Tween Tween::SetTarget(Handle<Object> target) const {
    TweenSlot* t = Slot();
    if (!t) return *this;
    if (target.IsEmpty()) Log().warn("Tween::SetTarget: the target is already gone; the tween dies quietly");
    // Recorded even when the handle is empty, so the tween is treated as guarded by a lost target
    // and not as unguarded.
    t->hasTarget = true;
    t->target = target;
    return *this;
}

Tween Tween::OnStart(std::function<void()> callback) const {
    if (TweenSlot* t = Slot()) t->onStart = std::move(callback);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    if (TweenSlot* t = Slot()) t->onUpdate = std::move(callback);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (TweenSlot* t = Slot()) t->onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnKill(std::function<void()> callback) const {
    if (TweenSlot* t = Slot()) t->onKill = std::move(callback);
    return *this;
}

// False covers a missing manager as well as a tween the manager refuses to kill, such as a nested
// one.
bool Tween::Kill(bool complete) const {
    TweenManager* manager = TweenManager::FromRegistry(_manager);
    return manager && manager->Kill(*this, complete);
}

} // namespace engine
