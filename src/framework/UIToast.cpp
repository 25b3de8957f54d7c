/*
 * A toast sizes itself to its text, then fades in, waits, fades out and removes its own node, 2.1
 * seconds in all. SetLabel does the sizing by estimate, while Start builds the fade sequence that
 * Destroy can cut short.
 */
#include "framework/UIToast.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/GameApp.h"

#include <algorithm>
#include <cmath>

namespace Arvella {

namespace {

// Characters of UTF-8 text (continuation bytes not counted).
size_t CodePoints(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character, so a two-byte letter such as é counts once.
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

void UIToast::SetLabel(const std::string& text) {
    engine::Text* l = label.Get();
    if (!l) return;
    l->text = text;
    auto* rt = GetNode().GetComponent<engine::RectTransform>();
    if (!rt || maxWidth <= 0.0f) return;
    // An estimate from the text's length (a little wide, so the wrap never needs an extra line).
    const float textWidth = static_cast<float>(CodePoints(text)) * l->fontSize * 0.58f;
    // The floor of 1 keeps the division below valid when the padding uses up maxWidth.
    const float inner = std::max(1.0f, maxWidth - padding.x);
    // For 40 characters at size 20 the estimate is 464; with maxWidth 400 and padding.x 40, 464 /
    // 360 rounds up to 2 lines and the width is capped at 400. Empty text still gets one line.
    const int lines = std::max(1, static_cast<int>(std::ceil(textWidth / inner)));
    // std::clamp requires minWidth to be no greater than maxWidth.
    const float width = std::clamp(textWidth + padding.x, minWidth, maxWidth);
    rt->sizeDelta = {width, static_cast<float>(lines) * l->fontSize * 1.25f * l->lineSpacing + padding.y};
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
