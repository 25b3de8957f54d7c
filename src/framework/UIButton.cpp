/*
 * Pointer presses and selection state changes get the game's own sound and tint on top of what the
 * engine button does. Both overrides call the base version first, then act on the child graphics
 * or the shared click player, which is one static for the whole program.
 */
#include "framework/UIButton.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/GameAppBase.h"
#include "framework/IAppAssets.h"

namespace Arvella {
namespace {
// Built on first use, so the order in which static objects are set up does not matter. It stays
// empty until SetClickSoundPlayer is called, and SoundPlay is silent until then.
UIButton::SoundPlayer& Player() {
    static UIButton::SoundPlayer player;
    return player;
}
} // namespace

void UIButton::SetClickSoundPlayer(SoundPlayer player) { Player() = std::move(player); }

void UIButton::SetText(const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void UIButton::SoundPlay() {
    if (!isSound) return;
    const engine::AudioClip* c = clip;
    if (!c)
        if (const IAppAssets* assets = GameAppBase::Assets()) c = assets->ClickSound();
    if (!c) {
        engine::Log().warn("UIButton '{}': no click sound to play", GetNode().Name());
        return;
    }
    if (Player()) Player()(*c);
}

void UIButton::OnPointerDown(engine::PointerEventData& data) {
    engine::Button::OnPointerDown(data);
    SoundPlay();
}

void UIButton::DoStateTransition(engine::SelectionState state, bool instant) {
    engine::Button::DoStateTransition(state, instant);
    if (!colorChild || transition != engine::SelectableTransition::ColorTint) return;
    // No multiplier here: the children take the block's colour as it is, alpha included.
    const glm::vec4 color = colors.ColorFor(state);
    const float duration = instant ? 0.0f : colors.fadeDuration;
    std::vector<engine::Graphic*> targets;
    for (const auto& h : items)
        if (engine::Graphic* g = h.Get()) targets.push_back(g);
    // The search depends on the list being empty, not on the targets: a filled list whose handles
    // have all expired tints nothing.
    if (items.empty()) GetNode().GetComponentsInChildren<engine::Graphic>(targets, false);
    for (engine::Graphic* g : targets) g->CrossFadeColor(color, duration, true, true);
}

} // namespace Arvella
