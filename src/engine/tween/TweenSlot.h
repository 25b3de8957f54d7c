#pragma once
// Storage of tweens and sequences inside a TweenManager. Internal to the tween library:
// callers only ever see the Tween and Sequence handles.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenValue.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::detail {

inline constexpr uint32_t kNoSlot = UINT32_MAX;

enum class SlotState : uint8_t {
    Free,    // in the free list
    Pending, // created, waiting for its first Update (still configurable)
    Running, // updated every frame (may still be in its delay)
    Nested,  // owned and driven by a sequence
    Dead,    // finished or killed; recycled at the next compaction
};

enum class FromMode : uint8_t {
    None,     // current value -> end value
    Flip,     // end value -> current value
    Explicit, // given value -> end value
};

// What tweens and sequences share: identity, timing, loops, guard and callbacks.
struct TweenCommon {
    uint32_t generation = 1;
    SlotState state = SlotState::Free;
    bool started = false;
    bool completing = false; // a Kill(complete) is playing it to the end right now
    bool unscaled = false;
    bool hasTarget = false;
    LoopType loopType = LoopType::Restart;
    int id = 0;
    int loops = 1; // -1 = endless
    float delay = 0.0f;
    float delayElapsed = 0.0f;
    float elapsed = 0.0f; // time into the current loop
    int64_t loopIndex = 0;
    Handle<Object> target;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    bool IsLive() const {
        return state == SlotState::Pending || state == SlotState::Running || state == SlotState::Nested;
    }
    bool TargetGone() const { return hasTarget && target.IsEmpty(); }
    // Killed while being played: stop touching it (except the Kill(complete) that is finishing it).
    bool Aborted() const { return state == SlotState::Dead && !completing; }
};

struct TweenSlot : TweenCommon {
    TweenAccessor access;
    Ease ease = Ease::OutQuad;
    FromMode fromMode = FromMode::None;
    bool relative = false;
    float duration = 0.0f;
    uint32_t owner = kNoSlot; // sequence slot when nested
    glm::vec4 endValue{0.0f};
    glm::vec4 fromValue{0.0f};
    glm::vec4 start{0.0f};
    glm::vec4 change{0.0f};
};

struct SequenceStep {
    float start = 0.0f;
    float length = 0.0f;
    uint32_t tween = kNoSlot; // kNoSlot: a callback step
    bool done = false;        // finished in the current pass
    std::function<void()> callback;
};

struct SequenceSlot : TweenCommon {
    std::vector<SequenceStep> steps; // ordered by start time; keeps its capacity across reuse
    float duration = 0.0f;
    float lastInsert = 0.0f; // where Join places the next tween

    // Keeps the steps ordered by start; steps with equal starts stay in the order added.
    void AddStep(SequenceStep step) {
        auto at = std::upper_bound(steps.begin(), steps.end(), step.start,
                                   [](float value, const SequenceStep& s) { return value < s.start; });
        steps.insert(at, std::move(step));
    }
};

} // namespace engine::detail
