#include "framework/UIToast.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/GameApp.h"

namespace Arvella {

void UIToast::SetLabel(const std::string& text) {
    if (auto* l = label.Get()) l->text = text;
}

std::string UIToast::Label() const {
    const auto* l = label.Get();
    return l ? l->text : std::string();
}

void UIToast::Destroy() {
    GameApp::Destroy(&GetNode());
    tween.Kill(false);
}

void UIToast::Start() {
    auto& tm = engine::TweenManager::Current();
    const engine::Handle<engine::CanvasGroup> g = canvas;
    const engine::Handle<engine::Node> self(&GetNode());
    auto get = [g] { return g ? g->alpha : 0.0f; };
    auto set = [g](float a) {
        if (auto* c = g.Get()) c->alpha = a;
    };
    engine::Sequence seq = tm.CreateSequence();
    seq.Append(tm.To(get, set, 1.0f, FadeIn));
    seq.AppendInterval(Stay);
    seq.Append(tm.To(get, set, 0.0f, FadeOut));
    seq.AppendCallback([self] {
        if (engine::Node* n = self.Get(); n && !n->IsDestroyed()) GameApp::Destroy(n);
    });
    tween = seq.SetId(InstanceId()).SetUpdate(true);
}

} // namespace Arvella
