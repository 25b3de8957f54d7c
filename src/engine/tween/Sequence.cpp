/*
 * Builds and configures a sequence through its handle. Each call looks the slot up again from
 * manager id, index and generation, so a stale handle finds nothing and the call falls through.
 * The methods that add steps go through Buildable, which accepts a sequence only while it is
 * Pending; the plain setters need just a live slot. Two slot fields carry the layout between
 * calls: duration is the current end of the timeline, and lastInsert is the start time that Join
 * reuses.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::SequenceSlot;
using detail::SequenceStep;
using detail::SlotState;

namespace {

// Turns NaN, infinite and negative times into 0, so one bad argument cannot spoil the start times
// and the duration built from it.
float CheckedTime(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log().warn("{}: time {} is not valid; using 0", what, seconds);
    return 0.0f;
}

} // namespace

TweenManager* Sequence::Manager() const { return TweenManager::FromRegistry(_manager); }

SequenceSlot* Sequence::Slot() const {
    TweenManager* manager = Manager();
    return manager ? manager->LiveSequence(_index, _generation) : nullptr;
}

// Pending ends when TweenManager::MergePending runs at the start of the next Update. From then on
// the step list may be in the middle of playback and must keep its layout.
SequenceSlot* Sequence::Buildable(const char* what) const {
    SequenceSlot* s = Slot();
    if (!s) {
        Log().warn("{}: the sequence is gone; nothing added", what);
        return nullptr;
    }
    if (s->state != SlotState::Pending) {
        Log().warn("{}: steps can only be added before the sequence's first update; nothing added", what);
        return nullptr;
    }
    return s;
}

bool Sequence::IsActive() const { return Slot() != nullptr; }

int Sequence::Id() const {
    const SequenceSlot* s = Slot();
    return s ? s->id : 0;
}

float Sequence::Duration() const {
    const SequenceSlot* s = Slot();
    return s ? s->duration : 0.0f;
}

// The tween starts at the present duration, and Nest then extends the duration to the tween's end.
// Appending 1 s and then 2 s gives starts 0 and 1 and a duration of 3.
Sequence Sequence::Append(Tween tween) const {
    if (SequenceSlot* s = Buildable("Sequence::Append"))
        Manager()->Nest(*s, _index, tween, s->duration, true, "Sequence::Append");
    return *this;
}

// Passing false keeps lastInsert unchanged, so several Join calls in a row share one start time. A
// joined tween that outlasts the others still extends the duration.
Sequence Sequence::Join(Tween tween) const {
    if (SequenceSlot* s = Buildable("Sequence::Join"))
        Manager()->Nest(*s, _index, tween, s->lastInsert, false, "Sequence::Join");
    return *this;
}

Sequence Sequence::Insert(float time, Tween tween) const {
    if (SequenceSlot* s = Buildable("Sequence::Insert"))
        Manager()->Nest(*s, _index, tween, CheckedTime(time, "Sequence::Insert"), true, "Sequence::Insert");
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (SequenceSlot* s = Buildable("Sequence::AppendInterval")) {
        // Must be read before the duration grows, so that a following Join starts with the
        // interval and not after it.
        s->lastInsert = s->duration;
        s->duration += CheckedTime(seconds, "Sequence::AppendInterval");
    }
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    if (SequenceSlot* s = Buildable("Sequence::PrependInterval")) {
        const float shift = CheckedTime(seconds, "Sequence::PrependInterval");
        // Every start moves by the same amount, which keeps the steps in order. lastInsert and
        // duration have to move along, or the next Join or Append would land too early.
        for (SequenceStep& step : s->steps) step.start += shift;
        s->lastInsert += shift;
        s->duration += shift;
    }
    return *this;
}

// The step has no length and leaves duration and lastInsert alone, so a later Append starts at the
// same time as the callback.
Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    SequenceSlot* s = Buildable("Sequence::AppendCallback");
    if (!s) return *this;
    if (!callback) {
        Log().warn("Sequence::AppendCallback: empty callback; nothing added");
        return *this;
    }
    SequenceStep step;
    step.start = s->duration;
    step.callback = std::move(callback);
    s->AddStep(std::move(step));
    return *this;
}

Sequence Sequence::InsertCallback(float time, std::function<void()> callback) const {
    SequenceSlot* s = Buildable("Sequence::InsertCallback");
    if (!s) return *this;
    if (!callback) {
        Log().warn("Sequence::InsertCallback: empty callback; nothing added");
        return *this;
    }
    SequenceStep step;
    step.start = CheckedTime(time, "Sequence::InsertCallback");
    step.callback = std::move(callback);
    // A callback beyond the current end stretches the sequence: at time 5 in a 3 s sequence the
    // duration becomes 5. Otherwise the pass would end before the callback's turn.
    s->duration = std::max(s->duration, step.start);
    s->AddStep(std::move(step));
    return *this;
}

Sequence Sequence::SetId(int id) const {
    if (SequenceSlot* s = Slot()) s->id = id;
    return *this;
}

// The delay is read only until the sequence starts; a change after that has no effect on playback.
Sequence Sequence::SetDelay(float seconds) const {
    if (SequenceSlot* s = Slot()) s->delay = CheckedTime(seconds, "Sequence::SetDelay");
    return *this;
}

Sequence Sequence::SetLoops(int count, LoopType type) const {
    SequenceSlot* s = Slot();
    if (!s) return *this;
    if (count == 0 || count < -1) {
        Log().warn("Sequence::SetLoops: {} loops is not valid (-1 is endless); playing once", count);
        count = 1;
    }
    if (type == LoopType::Incremental) {
        Log().warn("Sequence::SetLoops: incremental loops are for tweens; the sequence restarts instead");
        type = LoopType::Restart;
    }
    s->loops = count;
    s->loopType = type;
    return *this;
}

Sequence Sequence::SetUpdate(bool unscaled) const {
    if (SequenceSlot* s = Slot()) s->unscaled = unscaled;
    return *this;
}

Sequence Sequence::SetTarget(Handle<Object> target) const {
    SequenceSlot* s = Slot();
    if (!s) return *this;
    if (target.IsEmpty()) Log().warn("Sequence::SetTarget: the target is already gone; the sequence dies quietly");
    // Set even for an empty handle, so a target that is already gone still counts as a target and
    // not as having no guard.
    s->hasTarget = true;
    s->target = target;
    return *this;
}

Sequence Sequence::OnStart(std::function<void()> callback) const {
    if (SequenceSlot* s = Slot()) s->onStart = std::move(callback);
    return *this;
}

Sequence Sequence::OnUpdate(std::function<void()> callback) const {
    if (SequenceSlot* s = Slot()) s->onUpdate = std::move(callback);
    return *this;
}

Sequence Sequence::OnComplete(std::function<void()> callback) const {
    if (SequenceSlot* s = Slot()) s->onComplete = std::move(callback);
    return *this;
}

Sequence Sequence::OnKill(std::function<void()> callback) const {
    if (SequenceSlot* s = Slot()) s->onKill = std::move(callback);
    return *this;
}

bool Sequence::Kill(bool complete) const {
    TweenManager* manager = Manager();
    return manager && manager->Kill(*this, complete);
}

} // namespace engine
