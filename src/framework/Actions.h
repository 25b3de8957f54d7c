#pragma once
// Tween helpers keyed by component: every tween or sequence made here carries the
// component's InstanceId as its id (so ExtendNode::ClearActions(ui) stops them) and the
// component as its target (so it dies quietly with it). They run on the scene's tween
// manager with its default ease and game time; callers chain SetEase / SetUpdate as needed.
// A missing component is logged and gives a stale handle, on which every call is a no-op.
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

#include <functional>

namespace engine {
class CanvasGroup;
class Component;
class Graphic;
} // namespace engine

namespace Arvella {

class Actions {
public:
    Actions() = delete;

    static engine::Sequence sequence(const engine::Component* ui);
    // A sequence that starts with `action`.
    static engine::Sequence sequence(const engine::Component* ui, engine::Tween action);
    static engine::Tween scaleTo(const engine::Component* ui, float sxy, float duration);
    // Local scale to (sx, sy, the depth scale the node has now).
    static engine::Tween scaleTo(const engine::Component* ui, float sx, float sy, float duration);
    // The graphic's colour alpha.
    static engine::Tween alpha(engine::Graphic* graphic, float alpha, float duration);
    // The group alpha.
    static engine::Tween alpha(engine::CanvasGroup* group, float alpha, float duration);
    // Turns the node by `end` degrees about x, y and z relative to wherever it is; several
    // such tweens on one node add up instead of fighting.
    static engine::Tween RotateBy(const engine::Component* ui, glm::vec3 end, float duration);
    // Waits `delaySeconds`, then runs `action`.
    static engine::Sequence delay(const engine::Component* ui, float delaySeconds, std::function<void()> action);
};

} // namespace Arvella
