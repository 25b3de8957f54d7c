/*
 * Builds tweens and sequences on the tween manager of the scene that a component's node belongs
 * to. Each factory first asks ManagerOf for that manager and returns an empty handle when there is
 * none; otherwise it passes the new tween or sequence through Keyed, which ties it to the
 * component. The getters and setters capture raw pointers, so they depend on that tie to stop them
 * once the component is gone.
 */
#include "framework/Actions.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Arvella {
namespace {

// The scene's manager, or nullptr (logged) when there is no component to key by.
engine::TweenManager* ManagerOf(const engine::Component* ui, const char* what) {
    // The component may be null or not attached to a node, and both cases end here, so callers can
    // use ui->node() freely after a non-null result.
    if (!ui || !ui->node()) {
        engine::Log().error("Actions.{}: no component", what);
        return nullptr;
    }
    return &ui->node()->GetScene().Tweens();
}

engine::Tween Keyed(engine::Tween tween, const engine::Component* ui) {
    // The target handle takes a non-const object, hence the cast; nothing is changed through it
    // here.
    return tween.SetId(ui->InstanceId()).SetTarget(engine::Handle<engine::Object>(const_cast<engine::Component*>(ui)));
}

engine::Sequence Keyed(engine::Sequence sequence, const engine::Component* ui) {
    return sequence.SetId(ui->InstanceId())
        .SetTarget(engine::Handle<engine::Object>(const_cast<engine::Component*>(ui)));
}

} // namespace

engine::Sequence Actions::sequence(const engine::Component* ui) {
    engine::TweenManager* tm = ManagerOf(ui, "sequence");
    return tm ? Keyed(tm->CreateSequence(), ui) : engine::Sequence();
}

engine::Sequence Actions::sequence(const engine::Component* ui, engine::Tween action) {
    engine::TweenManager* tm = ManagerOf(ui, "sequence");
    // Keyed tags the outer sequence; the appended action keeps whatever id and target it already
    // had.
    return tm ? Keyed(tm->CreateSequence().Append(action), ui) : engine::Sequence();
}

engine::Tween Actions::scaleTo(const engine::Component* ui, float sxy, float duration) {
    return scaleTo(ui, sxy, sxy, duration);
}

engine::Tween Actions::scaleTo(const engine::Component* ui, float sx, float sy, float duration) {
    engine::TweenManager* tm = ManagerOf(ui, "scaleTo");
    if (!tm) return {};
    engine::Node* n = ui->node();
    // The depth scale is read once, when the tween is made, and becomes part of the end value.
    const glm::vec3 end(sx, sy, n->LocalScale().z);
    return Keyed(tm->To<glm::vec3>([n] { return n->LocalScale(); }, [n](glm::vec3 s) { n->SetLocalScale(s); }, end,
                                   duration),
                 ui);
}

engine::Tween Actions::alpha(engine::Graphic* graphic, float alpha, float duration) {
    engine::TweenManager* tm = ManagerOf(graphic, "alpha");
    if (!tm) return {};
    return Keyed(tm->To<float>([graphic] { return graphic->color.a; }, [graphic](float a) { graphic->color.a = a; },
                               alpha, duration),
                 graphic);
}

engine::Tween Actions::alpha(engine::CanvasGroup* group, float alpha, float duration) {
    engine::TweenManager* tm = ManagerOf(group, "alpha");
    if (!tm) return {};
    return Keyed(tm->To<float>([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha,
                               duration),
                 group);
}

engine::Tween Actions::RotateBy(const engine::Component* ui, glm::vec3 end, float duration) {
    engine::TweenManager* tm = ManagerOf(ui, "RotateBy");
    if (!tm) return {};
    // With an end of 90 about z, a step whose amount goes from 30 to 45 adds 15 to the node's
    // current angle.
    engine::Node* n = ui->node();
    // The tween runs an amount from 0 to `end`; each step adds only what changed since the
    // last one, so other rotations of the node in the meantime are kept.
    return Keyed(tm->To<glm::vec3>([] { return glm::vec3(0.0f); },
                                   [n, applied = glm::vec3(0.0f)](glm::vec3 amount) mutable {
                                       n->SetLocalEulerAngles(n->LocalEulerAngles() + (amount - applied));
                                       applied = amount;
                                   },
                                   end, duration),
                 ui);
}

engine::Sequence Actions::delay(const engine::Component* ui, float delaySeconds, std::function<void()> action) {
    engine::TweenManager* tm = ManagerOf(ui, "delay");
    // Without a manager the action is dropped and doesn't run.
    return tm ? Keyed(tm->DelayedCall(delaySeconds, std::move(action)), ui) : engine::Sequence();
}

} // namespace Arvella
