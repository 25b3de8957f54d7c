#include "framework/DialogClassic.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenManager.h"

namespace Arvella {

void DialogClassic::Play(engine::Component& target, std::function<void()> onEnter) {
    engine::Node& node = target.GetNode();
    auto& tm = engine::TweenManager::Current();
    // An entrance still running is completed first (its callback runs), so that a dialog shown
    // again at once still pops in from the start size instead of jumping to full size.
    tm.Kill(target.InstanceId(), true);
    node.SetLocalScale(StartScale);
    const engine::Handle<engine::Node> h(&node);
    auto get = [h] {
        engine::Node* n = h.Get();
        return n ? glm::vec2(n->LocalScale()) : glm::vec2(1.0f);
    };
    auto set = [h](glm::vec2 s) {
        if (engine::Node* n = h.Get()) n->SetLocalScale({s.x, s.y, n->LocalScale().z});
    };
    engine::Sequence seq = tm.CreateSequence();
    seq.Append(tm.To(get, set, glm::vec2(Overshoot), GrowSeconds));
    seq.Append(tm.To(get, set, glm::vec2(1.0f), SettleSeconds));
    if (onEnter) seq.AppendCallback(std::move(onEnter));
    seq.SetId(target.InstanceId()).SetUpdate(true);
}

} // namespace Arvella
