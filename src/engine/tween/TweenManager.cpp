/*
 * Owns the slots of tweens and sequences and plays them frame by frame. A new entry waits in
 * _pending until the next Update moves it to _active, so callbacks can create tweens while the
 * active list is being walked. Ending an entry only marks its slot Dead; Compact or MergePending
 * recycles it later, when no callback is running, and raises its generation so old handles go
 * stale. Sequences drive their nested tweens themselves by setting them to a time on the timeline.
 * Callbacks may kill things, so the code checks the state again after running them.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {

using detail::FromMode;
using detail::kNoSlot;
using detail::SequenceSlot;
using detail::SequenceStep;
using detail::SlotState;
using detail::TweenCommon;
using detail::TweenSlot;

namespace {

// Not owned. The destructor clears it when the current manager dies, and Current then falls back
// to its own instance.
TweenManager* g_current = nullptr;

// Handles name their manager by a registry id, so a handle that outlives its manager reads
// as stale instead of pointing at freed memory. Ids are never reused.
std::vector<TweenManager*>& Registry() {
    static std::vector<TweenManager*> registry;
    return registry;
}

constexpr int kDefaultTweens = 200;
constexpr int kDefaultSequences = 50;
constexpr size_t kStepsPerSequence = 8;
constexpr double kMaxEndlessPassesPerUpdate = 64.0;

// Zero for NaN, infinite and negative input, so time never runs backwards and no bad value enters
// the elapsed sums.
float SafeDelta(float delta) { return std::isfinite(delta) && delta > 0.0f ? delta : 0.0f; }

// Marks that callbacks may be on the stack. While the count is above 0, Update refuses to run and
// Compact recycles nothing. The destructor lowers it even when an exception passes through, and a
// counter is needed because a kill can run inside an Update.
struct BusyScope {
    explicit BusyScope(int& counter) : busy(counter) { ++busy; }
    ~BusyScope() { --busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    int& busy;
};

void Invoke(const std::function<void()>& callback) {
    if (callback) callback();
}

// Wraps to 1 and skips 0, the generation held by a default-constructed handle.
uint32_t NextGeneration(uint32_t generation) { return generation == UINT32_MAX ? 1 : generation + 1; }

// Every kind is widened to a vec4, so start, change and easing need just one code path. WriteValue
// narrows it back using the same index.
glm::vec4 ReadValue(const TweenAccessor& access) {
    switch (access.index()) {
    case 1: return ToVec4(std::get_if<1>(&access)->get());
    case 2: return ToVec4(std::get_if<2>(&access)->get());
    case 3: return ToVec4(std::get_if<3>(&access)->get());
    case 4: return ToVec4(std::get_if<4>(&access)->get());
    case 5: return ToVec4(std::get_if<5>(&access)->get());
    default: return glm::vec4(0.0f);
    }
}

void WriteValue(const TweenAccessor& access, const glm::vec4& value) {
    switch (access.index()) {
    case 1: std::get_if<1>(&access)->set(value.x); break;
    case 2: std::get_if<2>(&access)->set(RoundHalfEven(value.x)); break;
    case 3: std::get_if<3>(&access)->set(glm::vec2(value)); break;
    case 4: std::get_if<4>(&access)->set(glm::vec3(value)); break;
    case 5: std::get_if<5>(&access)->set(value); break;
    default: break;
    }
}

// ReadValue and WriteValue call the getter and setter without a check, so both must be present
// before a tween is created.
bool HasAccessors(const TweenAccessor& access) {
    return std::visit(
        [](const auto& a) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) return false;
            else return static_cast<bool>(a.get) && static_cast<bool>(a.set);
        },
        access);
}

} // namespace

// ---------------------------------------------------------------- lifetime

TweenManager::TweenManager() {
    auto& registry = Registry();
    registry.push_back(this);
    // The id is the position plus one, which leaves 0 free for handles that name no manager.
    _registryId = static_cast<uint32_t>(registry.size());
    SetCapacity(kDefaultTweens, kDefaultSequences);
}

TweenManager::~TweenManager() {
    // The entry is cleared, not erased: erasing would shift the positions and make other ids name
    // the wrong manager. No kill callbacks run for what is still alive.
    Registry()[_registryId - 1] = nullptr;
    if (g_current == this) g_current = nullptr;
}

void TweenManager::SetCurrent(TweenManager* manager) { g_current = manager; }

TweenManager& TweenManager::Current() {
    if (g_current) return *g_current;
    // Never destroyed, so late users during static teardown still find it.
    static TweenManager* fallback = new TweenManager();
    return *fallback;
}

TweenManager* TweenManager::FromRegistry(uint32_t id) {
    const auto& registry = Registry();
    // Rejects 0 first because id - 1 would wrap around.
    if (id == 0 || id > registry.size()) return nullptr;
    return registry[id - 1];
}

// Storage only grows; a count at or below the present size changes nothing there.
void TweenManager::SetCapacity(int tweens, int sequences) {
    if (tweens < 0 || sequences < 0) {
        Log().warn("TweenManager::SetCapacity: negative capacity ({} tweens, {} sequences) ignored", tweens,
                   sequences);
        return;
    }
    const size_t oldTweens = _tweens.size();
    if (static_cast<size_t>(tweens) > oldTweens) {
        _tweens.resize(static_cast<size_t>(tweens));
        // Lowest free index ends on top of the stack, older free slots stay above the new ones.
        std::vector<uint32_t> added;
        // Growing from 2 to 5 slots adds 4, 3, 2 at the bottom of the stack. AllocTween pops from
        // the back, so it uses up the older free slots first and then takes 2, 3 and 4.
        for (size_t i = _tweens.size(); i-- > oldTweens;) added.push_back(static_cast<uint32_t>(i));
        _freeTweens.insert(_freeTweens.begin(), added.begin(), added.end());
    }
    const size_t oldSequences = _sequences.size();
    if (static_cast<size_t>(sequences) > oldSequences) {
        _sequences.resize(static_cast<size_t>(sequences));
        std::vector<uint32_t> added;
        for (size_t i = _sequences.size(); i-- > oldSequences;) {
            _sequences[i].steps.reserve(kStepsPerSequence);
            added.push_back(static_cast<uint32_t>(i));
        }
        _freeSequences.insert(_freeSequences.begin(), added.begin(), added.end());
    }
    // Reserving for every slot up front means that creating and recycling within this capacity
    // need not grow these lists.
    _freeTweens.reserve(_tweens.size());
    _freeSequences.reserve(_sequences.size());
    _active.reserve(_tweens.size() + _sequences.size());
    _pending.reserve(_tweens.size() + _sequences.size());
}

uint32_t TweenManager::AllocTween() {
    if (_freeTweens.empty()) {
        // One flag serves tweens and sequences, so growth is logged once per manager whichever
        // storage runs out first.
        if (!_grewWarned) {
            Log().info("TweenManager: more than {} tweens alive; growing the storage (raise SetCapacity)",
                       _tweens.size());
            _grewWarned = true;
        }
        _tweens.emplace_back();
        _freeTweens.push_back(static_cast<uint32_t>(_tweens.size() - 1));
    }
    // The slot leaves the free list here but is not yet marked as used; the caller must set its
    // state.
    const uint32_t index = _freeTweens.back();
    _freeTweens.pop_back();
    return index;
}

uint32_t TweenManager::AllocSequence() {
    if (_freeSequences.empty()) {
        if (!_grewWarned) {
            Log().info("TweenManager: more than {} sequences alive; growing the storage (raise SetCapacity)",
                       _sequences.size());
            _grewWarned = true;
        }
        _sequences.emplace_back().steps.reserve(kStepsPerSequence);
        _freeSequences.push_back(static_cast<uint32_t>(_sequences.size() - 1));
    }
    const uint32_t index = _freeSequences.back();
    _freeSequences.pop_back();
    return index;
}

// ---------------------------------------------------------------- creation

Tween TweenManager::CreateTween(TweenAccessor access, const glm::vec4& endValue, float duration) {
    if (!HasAccessors(access)) {
        Log().error("TweenManager::To: the getter or the setter is empty; no tween created");
        return {};
    }
    // A duration of 0 is allowed: such a tween jumps to its end value on the first step after its
    // delay.
    if (!std::isfinite(duration) || duration < 0.0f) {
        Log().warn("TweenManager::To: duration {} is not valid; using 0", duration);
        duration = 0.0f;
    }
    const uint32_t index = AllocTween();
    TweenSlot& t = _tweens[index];
    t.state = SlotState::Pending;
    t.access = std::move(access);
    t.ease = _defaultEase;
    t.duration = duration;
    t.endValue = endValue;
    // The generation stored with the entry lets later walks notice that the slot has been recycled
    // for something else.
    _pending.push_back({index, t.generation, false});
    return Tween(_registryId, index, t.generation);
}

Sequence TweenManager::CreateSequence() {
    const uint32_t index = AllocSequence();
    SequenceSlot& s = _sequences[index];
    s.state = SlotState::Pending;
    _pending.push_back({index, s.generation, true});
    return Sequence(_registryId, index, s.generation);
}

// The interval pushes the end of the timeline to the delay, and the callback is placed there: with
// a delay of 2 it runs once the elapsed time reaches 2. With an empty callback the sequence still
// exists and just waits.
Sequence TweenManager::DelayedCall(float delay, std::function<void()> callback) {
    Sequence sequence = CreateSequence();
    sequence.AppendInterval(delay).AppendCallback(std::move(callback));
    return sequence;
}

// The generation must match because an index alone may by now refer to a newer tween. Nested
// tweens count as live here, so callers that must not touch them check the state themselves.
TweenSlot* TweenManager::LiveTween(uint32_t index, uint32_t generation) {
    if (index >= _tweens.size()) return nullptr;
    TweenSlot& t = _tweens[index];
    return t.generation == generation && t.IsLive() ? &t : nullptr;
}

SequenceSlot* TweenManager::LiveSequence(uint32_t index, uint32_t generation) {
    if (index >= _sequences.size()) return nullptr;
    SequenceSlot& s = _sequences[index];
    return s.generation == generation && s.IsLive() ? &s : nullptr;
}

// Does not look at the generation; callers that may hold an old entry have to compare it
// themselves.
TweenCommon& TweenManager::Common(const Entry& entry) {
    if (entry.sequence) return _sequences[entry.index];
    return _tweens[entry.index];
}

const TweenCommon& TweenManager::Common(const Entry& entry) const {
    if (entry.sequence) return _sequences[entry.index];
    return _tweens[entry.index];
}

// Hands a pending tween over to the sequence as a step. With start 2, delay 0.5, duration 1 and 3
// loops the step is 3.5 long, and the sequence lasts at least 5.5.
bool TweenManager::Nest(SequenceSlot& sequence, uint32_t sequenceIndex, const Tween& tween, float start,
                        bool setsJoinPoint, const char* what) {
    TweenSlot* t = tween._manager == _registryId ? LiveTween(tween._index, tween._generation) : nullptr;
    if (!t) {
        Log().warn("{}: the tween is empty, gone or from another manager; not added", what);
        return false;
    }
    if (t->state != SlotState::Pending) {
        Log().warn("{}: only a tween that has not started and is in no sequence can be added", what);
        return false;
    }
    // A loop count of -1 would also give the step a wrong, possibly negative length.
    if (t->loops < 0) {
        Log().warn("{}: endless loops are not possible inside a sequence; the tween plays once", what);
        t->loops = 1;
    }
    // The tween's entry stays in _pending, but MergePending drops it because of this state, so the
    // tween is never advanced twice. The owner field keeps a dead nested tween from being recycled
    // apart from its sequence.
    t->state = SlotState::Nested;
    t->owner = sequenceIndex;
    SequenceStep step;
    step.start = start;
    step.length = t->delay + t->duration * static_cast<float>(t->loops);
    step.tween = tween._index;
    sequence.AddStep(std::move(step));
    if (setsJoinPoint) sequence.lastInsert = start;
    sequence.duration = std::max(sequence.duration, start + t->delay + t->duration * static_cast<float>(t->loops));
    return true;
}

// ---------------------------------------------------------------- frame

template <typename Slot, typename Fn>
void TweenManager::Guarded(Slot& slot, Fn&& fn) {
    // An exception from a callback ends just this entry, and the rest of the frame goes on. The
    // dropped entry gets no completion or kill callbacks. The completing flag is cleared by hand
    // because the throw skips the line that would normally do it.
    try {
        fn();
    } catch (const std::exception& e) {
        Log().error("A tween callback threw ({}); the tween with id {} is dropped", e.what(), slot.id);
        slot.completing = false;
        MarkDead(slot);
    } catch (...) {
        Log().error("A tween callback threw an unknown error; the tween with id {} is dropped", slot.id);
        slot.completing = false;
        MarkDead(slot);
    }
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // A nested Update would advance the entries being walked a second time and disturb the list
    // itself.
    if (_busy > 0) {
        Log().error("TweenManager::Update called from inside a tween callback; ignored");
        return;
    }
    const float scaled = SafeDelta(scaledDelta);
    const float unscaled = SafeDelta(unscaledDelta);
    // Promotes what was created since the last frame, then clears out what was killed between
    // frames, so the walk starts with a tidy list.
    MergePending();
    Compact();
    {
        BusyScope busy(_busy);
        // New tweens go to _pending, so this list does not change during the walk.
        const size_t count = _active.size();
        for (size_t i = 0; i < count; ++i) {
            const Entry entry = _active[i];
            if (entry.sequence) {
                SequenceSlot& s = _sequences[entry.index];
                // An earlier callback in this same walk may have killed the entry, so it is
                // checked right before use. The slot reference is then held across user callbacks,
                // which may create more tweens, so growing the storage must not move existing
                // slots.
                if (s.generation != entry.generation || s.state != SlotState::Running) continue;
                const float delta = s.unscaled ? unscaled : scaled;
                Guarded(s, [&] { UpdateSequence(s, delta); });
            } else {
                TweenSlot& t = _tweens[entry.index];
                if (t.generation != entry.generation || t.state != SlotState::Running) continue;
                const float delta = t.unscaled ? unscaled : scaled;
                Guarded(t, [&] { UpdateTween(t, delta); });
            }
        }
    }
    // Has to come after the block, because Compact does nothing while the busy count is raised.
    Compact();
}

void TweenManager::UpdateTween(TweenSlot& t, float delta) {
    if (t.TargetGone()) {
        MarkDead(t);
        return;
    }
    // Without the second test, a tween ended by one of its own callbacks would be finished again.
    if (AdvanceTween(t, delta, false) && !t.Aborted()) FinishTween(t);
}

void TweenManager::UpdateSequence(SequenceSlot& s, float delta) {
    if (s.TargetGone()) {
        MarkDead(s);
        return;
    }
    if (AdvanceSequence(s, delta, false) && !s.Aborted()) FinishSequence(s);
}

// ---------------------------------------------------------------- leaf tweens

void TweenManager::StartTween(TweenSlot& t) {
    // Read now and not at creation, so the tween continues from whatever value the property has
    // when the delay is over.
    const glm::vec4 current = ReadValue(t.access);
    glm::vec4 end = t.endValue;
    // With a current value of 10 and a relative end value of 3, None plays 10 to 13 and Flip plays
    // 13 to 10. Explicit with a from value of 5 plays 5 to 13: the relative part is added to the
    // current value, not to the from value.
    switch (t.fromMode) {
    case FromMode::None:
        t.start = current;
        if (t.relative) end = current + t.endValue;
        break;
    case FromMode::Flip:
        t.start = t.relative ? current + t.endValue : t.endValue;
        end = current;
        break;
    case FromMode::Explicit:
        t.start = t.fromValue;
        if (t.relative) end = current + t.endValue;
        break;
    }
    t.change = end - t.start;
    // Set before onStart, so a From call inside that callback is refused and a completing kill
    // from there does not start the tween again.
    t.started = true;
    Invoke(t.onStart);
}

// Computes the value from start, change, loop index and elapsed time instead of adding to the last
// one, so rounding errors do not pile up and any time can be set directly.
void TweenManager::ApplyTween(TweenSlot& t) {
    if (t.TargetGone()) return;
    // A zero duration counts as finished, which also avoids the division.
    float progress = t.duration > 0.0f ? t.elapsed / t.duration : 1.0f;
    // Odd loops run in reverse: 0.25 into loop 1 becomes 0.75. The ease is applied afterwards, so
    // the way back retraces the way out.
    if (t.loopType == LoopType::Yoyo && (t.loopIndex & 1) != 0) progress = 1.0f - progress;
    const float eased = EaseValue(t.ease, progress);
    glm::vec4 base = t.start;
    // With start 0, change 10, loop index 2 and eased progress 0.5 the value is 0 + 20 + 5 = 25.
    if (t.loopType == LoopType::Incremental) base += t.change * static_cast<float>(t.loopIndex);
    WriteValue(t.access, base + t.change * eased);
}

// Returns true when the tween reached the end of its last loop in this call.
bool TweenManager::AdvanceTween(TweenSlot& t, float delta, bool toEnd) {
    if (!t.started) {
        if (!toEnd) {
            t.delayElapsed += delta;
            // With a delay of 0.5 and two frames of 0.3, the second frame starts the tween and the
            // remaining 0.1 counts as play time.
            if (t.delayElapsed < t.delay) return false;
            delta = t.delayElapsed - t.delay; // what is left of this frame after the delay
        }
        StartTween(t);
        // onStart may have ended the tween, in which case no value must be written any more.
        if (t.Aborted()) return false;
    }
    auto finish = [&] {
        // The last loop decides the final value: a Yoyo tween with 2 loops ends on loop index 1,
        // played in reverse, and so lands on its start value.
        if (t.loops > 0) t.loopIndex = t.loops - 1; // endless: the end of the current loop
        t.elapsed = t.duration;
        ApplyTween(t);
        Invoke(t.onUpdate);
        return true;
    };
    if (toEnd || t.duration <= 0.0f) return finish();

    // A long frame can cross several loops at once. With duration 1 and elapsed 2.5, rest is 0.5
    // and passes is 2. From loop index 0, a tween of 3 loops carries on at 0.5 in loop index 2,
    // while one of 2 loops finishes.
    t.elapsed += delta;
    if (t.elapsed >= t.duration) {
        const double duration = t.duration;
        const double rest = std::fmod(static_cast<double>(t.elapsed), duration);
        // Rounds because the quotient may come out slightly beside a whole number. In the skipped
        // loops no value is written and no onUpdate runs.
        const int64_t passes = std::max<int64_t>(1, std::llround((t.elapsed - rest) / duration));
        if (t.loops > 0 && t.loopIndex + passes >= t.loops) return finish();
        t.loopIndex += passes;
        t.elapsed = static_cast<float>(rest);
    }
    ApplyTween(t);
    Invoke(t.onUpdate);
    return false;
}

// A nested tween at `localTime` seconds after its step began (its own delay included).
void TweenManager::SetNestedTime(TweenSlot& t, float localTime) {
    if (t.TargetGone()) return;
    // The position is derived from localTime alone, never from the previous call, which lets a
    // sequence move the tween backwards as well as forwards.
    if (localTime < t.delay) {
        // A tween that has not started wrote nothing, so there is nothing to undo.
        if (t.started) { // back before its start on a Yoyo pass
            t.loopIndex = 0;
            t.elapsed = 0.0f;
            ApplyTween(t);
            Invoke(t.onUpdate);
        }
        return;
    }
    if (!t.started) StartTween(t);
    const int64_t loops = std::max(t.loops, 1);
    if (t.duration <= 0.0f) {
        t.loopIndex = loops - 1;
        t.elapsed = 0.0f;
    } else {
        // With delay 0.5, duration 1 and 3 loops, a localTime of 2.75 gives into = 2.25, so loop
        // index 2 at 0.25.
        const double into = static_cast<double>(localTime) - t.delay;
        const int64_t loop = static_cast<int64_t>(std::floor(into / t.duration));
        // Exactly at the end the division gives one loop too many. Pinning to the full last loop
        // keeps the end value instead of wrapping to the start of another loop.
        if (loop >= loops) {
            t.loopIndex = loops - 1;
            t.elapsed = t.duration;
        } else {
            t.loopIndex = std::max<int64_t>(loop, 0);
            t.elapsed = static_cast<float>(into - static_cast<double>(t.loopIndex) * t.duration);
        }
    }
    ApplyTween(t);
    Invoke(t.onUpdate);
}

// ---------------------------------------------------------------- sequences

void TweenManager::BeginPass(SequenceSlot& s, bool rewind) {
    // Makes every step playable again for the new pass. Yoyo passes ask for no rewind, since the
    // way back begins where the last pass stopped.
    for (SequenceStep& step : s.steps) step.done = false;
    if (!rewind) return;
    // Back to the start values, latest step first so the earliest one wins on a shared property.
    for (size_t i = s.steps.size(); i-- > 0;) {
        const SequenceStep& step = s.steps[i];
        if (step.tween == kNoSlot) continue;
        TweenSlot& t = _tweens[step.tween];
        // A tween that never started has no start value to return to.
        if (!t.started || t.TargetGone()) continue;
        t.loopIndex = 0;
        t.elapsed = 0.0f;
        ApplyTween(t);
    }
}

// Brings every step up to `position` on the timeline. False when the sequence was killed meanwhile.
bool TweenManager::PlaySteps(SequenceSlot& s, float position, bool forward) {
    if (forward) {
        for (size_t i = 0; i < s.steps.size(); ++i) {
            SequenceStep& step = s.steps[i];
            // Stopping here relies on the steps being ordered by start time.
            if (step.start > position) break;
            if (step.done) continue;
            if (step.tween == kNoSlot) {
                // Marked before the call, so a callback that completes its own sequence does not
                // run itself again in this pass.
                step.done = true;
                Invoke(step.callback);
            } else {
                TweenSlot& t = _tweens[step.tween];
                float local = position - step.start;
                // A step the frame has passed is clamped to its length and played to its end
                // exactly once: a step at 1 with length 2 gets local time 2 at position 4, not 3.
                const bool reached = local >= step.length;
                if (reached) {
                    local = step.length;
                    step.done = true;
                }
                SetNestedTime(t, local);
                // BeginPass clears the done flags, so onComplete of a nested tween runs once in
                // each forward pass that reaches its end.
                if (reached && !t.TargetGone()) Invoke(t.onComplete);
            }
            if (s.Aborted()) return false;
        }
        return true;
    }
    // Walks from the latest step to the earliest, so on a shared property the earlier tween has
    // the last word. Moving back to position 3, a step from 0 to 2 is not reached yet, one from
    // 2.5 to 4 gets local time 0.5, and one from 4 to 5 is put at its start and done.
    for (size_t i = s.steps.size(); i-- > 0;) {
        SequenceStep& step = s.steps[i];
        if (step.done || step.start + step.length < position) continue;
        if (step.tween == kNoSlot) { // callbacks run on forward passes only
            step.done = true;
            continue;
        }
        float local = position - step.start;
        if (local <= 0.0f) {
            local = 0.0f;
            step.done = true;
        }
        SetNestedTime(_tweens[step.tween], local);
        if (s.Aborted()) return false;
    }
    return true;
}

// Returns true when the sequence reached the end of its last pass in this call.
bool TweenManager::AdvanceSequence(SequenceSlot& s, float delta, bool toEnd) {
    if (!s.started) {
        if (!toEnd) {
            // Works like the delay of a tween: what the frame has left after the delay goes into
            // the first pass. Completing at once skips the delay.
            s.delayElapsed += delta;
            if (s.delayElapsed < s.delay) return false;
            delta = s.delayElapsed - s.delay;
        }
        s.started = true;
        // The loop below would never end without this: every pass would be over immediately and
        // none would be the last.
        if (s.loops < 0 && s.duration <= 0.0f) {
            Log().warn("Sequence: an endless sequence needs a duration above 0; it plays once");
            s.loops = 1;
        }
        BeginPass(s, false);
        Invoke(s.onStart);
        if (s.Aborted()) return false;
    }
    if (!toEnd) s.elapsed += delta;
    // One round per pass, so a long frame plays each pass in full and carries the rest on. With
    // duration 2, 3 loops and elapsed 5, two passes play out with 3 and then 1 second left over,
    // and the third stops at 1.
    for (;;) {
        const bool forward = !(s.loopType == LoopType::Yoyo && (s.loopIndex & 1) != 0);
        const bool passEnds = toEnd || s.elapsed >= s.duration;
        const float into = passEnds ? s.duration : s.elapsed;
        // On a reverse pass the position is counted from the end: 1 second into a 4 second pass
        // means position 3.
        if (!PlaySteps(s, forward ? into : s.duration - into, forward)) return false;
        if (!passEnds) {
            Invoke(s.onUpdate);
            return false;
        }
        // An endless sequence has a last pass only when it is being completed; it then stops at
        // the end of the current one.
        const bool last = s.loops < 0 ? toEnd : s.loopIndex + 1 >= s.loops;
        if (last) {
            s.elapsed = s.duration;
            Invoke(s.onUpdate);
            return true;
        }
        double leftover = toEnd ? 0.0 : static_cast<double>(s.elapsed) - s.duration;
        if (s.loops < 0 && leftover > s.duration * kMaxEndlessPassesPerUpdate) {
            // A huge frame on an endless sequence: skip whole passes (keeping the Yoyo parity)
            // instead of replaying hundreds of them.
            int64_t skip = static_cast<int64_t>(leftover / s.duration) - 1;
            skip -= skip & 1;
            s.loopIndex += skip;
            leftover -= static_cast<double>(skip) * s.duration;
        }
        ++s.loopIndex;
        s.elapsed = static_cast<float>(leftover);
        BeginPass(s, s.loopType != LoopType::Yoyo);
    }
}

// ---------------------------------------------------------------- ending

void TweenManager::MarkDead(TweenSlot& t) {
    t.state = SlotState::Dead;
    _dirty = true;
}

// Nested tweens share the fate of their sequence, so all of them die in the same moment, before
// any end callback runs.
void TweenManager::MarkDead(SequenceSlot& s) {
    s.state = SlotState::Dead;
    for (const SequenceStep& step : s.steps)
        if (step.tween != kNoSlot) _tweens[step.tween].state = SlotState::Dead;
    _dirty = true;
}

void TweenManager::RunNestedKillCallbacks(SequenceSlot& s) {
    for (size_t i = 0; i < s.steps.size(); ++i) {
        const uint32_t index = s.steps[i].tween;
        if (index == kNoSlot) continue;
        const TweenSlot& t = _tweens[index];
        if (!t.TargetGone()) Invoke(t.onKill);
    }
}

// Marked dead before the callbacks, so a Kill from inside them is refused and they cannot run
// twice. FinishSequence keeps the same order.
void TweenManager::FinishTween(TweenSlot& t) {
    MarkDead(t);
    Invoke(t.onComplete);
    Invoke(t.onKill);
}

void TweenManager::FinishSequence(SequenceSlot& s) {
    MarkDead(s);
    Invoke(s.onComplete);
    RunNestedKillCallbacks(s);
    Invoke(s.onKill);
}

// The completing flag blocks a second kill from callbacks that run while the entry is jumping to
// its end. Nested tweens never pass, because their state is neither Pending nor Running.
bool TweenManager::Killable(const TweenCommon& c) {
    return (c.state == SlotState::Pending || c.state == SlotState::Running) && !c.completing;
}

void TweenManager::KillTween(TweenSlot& t, bool complete) {
    // With the target lost, even a completing kill writes no value and runs no callback.
    if (t.TargetGone()) {
        MarkDead(t);
        return;
    }
    if (!complete) {
        MarkDead(t);
        Invoke(t.onKill);
        return;
    }
    // Held just for the jump to the end, in which onStart, for a tween still waiting, and onUpdate
    // may run.
    t.completing = true;
    AdvanceTween(t, 0.0f, true);
    t.completing = false;
    if (t.state != SlotState::Dead) FinishTween(t);
}

void TweenManager::KillSequence(SequenceSlot& s, bool complete) {
    if (s.TargetGone()) {
        MarkDead(s);
        return;
    }
    if (!complete) {
        MarkDead(s);
        RunNestedKillCallbacks(s);
        Invoke(s.onKill);
        return;
    }
    // The jump plays the remaining steps with their callbacks, and the remaining passes too,
    // before the end callbacks follow.
    s.completing = true;
    AdvanceSequence(s, 0.0f, true);
    s.completing = false;
    if (s.state != SlotState::Dead) FinishSequence(s);
}

// The guard confines a throwing callback to its own entry, so a kill over many entries still
// reaches the others.
void TweenManager::KillEntry(const Entry& entry, bool complete) {
    if (entry.sequence) {
        SequenceSlot& s = _sequences[entry.index];
        Guarded(s, [&] { KillSequence(s, complete); });
    } else {
        TweenSlot& t = _tweens[entry.index];
        Guarded(t, [&] { KillTween(t, complete); });
    }
}

int TweenManager::Kill(int id, bool complete) {
    // Keeps Compact from moving entries in _active while these loops index into it.
    BusyScope busy(_busy);
    int count = 0;
    // Tweens created by callbacks during this kill are new ones: leave them alone.
    const size_t activeCount = _active.size();
    const size_t pendingCount = _pending.size();
    for (size_t i = 0; i < activeCount; ++i) {
        // Taken by value, because a callback that creates a tween may make _pending reallocate.
        const Entry entry = _active[i];
        const TweenCommon& c = Common(entry);
        if (c.generation != entry.generation || !Killable(c) || c.id != id) continue;
        KillEntry(entry, complete);
        ++count;
    }
    for (size_t i = 0; i < pendingCount; ++i) {
        const Entry entry = _pending[i];
        const TweenCommon& c = Common(entry);
        if (c.generation != entry.generation || !Killable(c) || c.id != id) continue;
        KillEntry(entry, complete);
        ++count;
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    BusyScope busy(_busy);
    int count = 0;
    const size_t activeCount = _active.size();
    const size_t pendingCount = _pending.size();
    for (size_t i = 0; i < activeCount + pendingCount; ++i) {
        // One index runs through both lists: with 3 active entries, i = 4 means _pending[1].
        const Entry entry = i < activeCount ? _active[i] : _pending[i - activeCount];
        const TweenCommon& c = Common(entry);
        if (c.generation != entry.generation || !Killable(c)) continue;
        KillEntry(entry, complete);
        ++count;
    }
    return count;
}

bool TweenManager::Kill(const Tween& tween, bool complete) {
    TweenSlot* t = tween._manager == _registryId ? LiveTween(tween._index, tween._generation) : nullptr;
    if (!t) return false;
    // Taking one tween out would leave a step in the sequence that refers to a dead slot.
    if (t->state == SlotState::Nested) {
        Log().warn("TweenManager::Kill: a tween inside a sequence goes with its sequence; kill the sequence");
        return false;
    }
    if (!Killable(*t)) return false;
    BusyScope busy(_busy);
    KillEntry({tween._index, tween._generation, false}, complete);
    return true;
}

bool TweenManager::Kill(const Sequence& sequence, bool complete) {
    SequenceSlot* s =
        sequence._manager == _registryId ? LiveSequence(sequence._index, sequence._generation) : nullptr;
    if (!s || !Killable(*s)) return false;
    BusyScope busy(_busy);
    KillEntry({sequence._index, sequence._generation, true}, complete);
    return true;
}

// ---------------------------------------------------------------- queries

bool TweenManager::IsTweening(int id) const {
    // Unlike ActiveCount, this leaves out an entry that is just being completed. Nested tweens are
    // not found by id.
    auto matches = [&](const Entry& entry) {
        const TweenCommon& c = Common(entry);
        return c.generation == entry.generation && Killable(c) && c.id == id;
    };
    return std::any_of(_active.begin(), _active.end(), matches) ||
           std::any_of(_pending.begin(), _pending.end(), matches);
}

int TweenManager::ActiveCount() const {
    auto live = [&](const Entry& entry) {
        const TweenCommon& c = Common(entry);
        return c.generation == entry.generation && (c.state == SlotState::Pending || c.state == SlotState::Running);
    };
    return static_cast<int>(std::count_if(_active.begin(), _active.end(), live) +
                            std::count_if(_pending.begin(), _pending.end(), live));
}

// Looks at every slot and therefore includes nested tweens, which ActiveCount leaves out. The cost
// grows with the storage, not with the number alive.
int TweenManager::TweenCount() const {
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), [](const TweenSlot& t) { return t.IsLive(); }));
}

int TweenManager::SequenceCount() const {
    return static_cast<int>(
        std::count_if(_sequences.begin(), _sequences.end(), [](const SequenceSlot& s) { return s.IsLive(); }));
}

// ---------------------------------------------------------------- storage

void TweenManager::MergePending() {
    // Keeps the order of creation, so entries also update in that order. Nested tweens match
    // neither branch and simply fall out of the list.
    for (const Entry& entry : _pending) {
        TweenCommon& c = Common(entry);
        // Covers a nested tween whose dead sequence came earlier in this list and was recycled a
        // moment ago, tweens included. If the tween's entry comes first, the owner check below
        // leaves it to the sequence.
        if (c.generation != entry.generation) continue;
        if (c.state == SlotState::Pending) {
            c.state = SlotState::Running;
            _active.push_back(entry);
        } else if (c.state == SlotState::Dead && (entry.sequence || _tweens[entry.index].owner == kNoSlot)) {
            Recycle(entry); // killed before its first update; nested tweens go with their sequence
        }
    }
    _pending.clear();
}

void TweenManager::Compact() {
    // When busy, _dirty stays set, so the next call outside of callbacks does the work.
    if (!_dirty || _busy > 0) return;
    _dirty = false;
    size_t kept = 0;
    for (size_t i = 0; i < _active.size(); ++i) {
        const Entry entry = _active[i];
        const TweenCommon& c = Common(entry);
        if (c.generation != entry.generation) continue;
        if (c.state == SlotState::Dead) {
            Recycle(entry);
            continue;
        }
        // Moves the survivors forward without changing their order: A, dead, C becomes A, C, and
        // the tail is cut off below.
        _active[kept++] = entry;
    }
    _active.erase(_active.begin() + static_cast<std::ptrdiff_t>(kept), _active.end());
}

void TweenManager::RecycleTween(uint32_t index) {
    TweenSlot& t = _tweens[index];
    // A slot that is already free must not be pushed again, or two new tweens would share it.
    if (t.state == SlotState::Free) return;
    const uint32_t generation = NextGeneration(t.generation);
    // Also destroys the accessors and callbacks, and with them whatever they captured. The
    // generation is saved first because the reset overwrites it.
    t = TweenSlot{};
    t.generation = generation;
    _freeTweens.push_back(index);
}

void TweenManager::Recycle(const Entry& entry) {
    if (!entry.sequence) {
        RecycleTween(entry.index);
        return;
    }
    SequenceSlot& s = _sequences[entry.index];
    if (s.state == SlotState::Free) return;
    // Must happen before the steps are cleared, as they are the record of which tweens belong to
    // this sequence.
    for (const SequenceStep& step : s.steps)
        if (step.tween != kNoSlot) RecycleTween(step.tween);
    const uint32_t generation = NextGeneration(s.generation);
    // Resets just the shared base, since replacing the whole slot would throw away the step
    // buffer. The sequence's own fields are therefore reset one by one, and a new field has to be
    // added here too.
    static_cast<TweenCommon&>(s) = TweenCommon{};
    s.steps.clear(); // keeps its capacity
    s.duration = 0.0f;
    s.lastInsert = 0.0f;
    s.generation = generation;
    _freeSequences.push_back(entry.index);
}

} // namespace engine
