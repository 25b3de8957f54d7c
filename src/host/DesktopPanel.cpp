/*
 * Steps two per-frame panel effects by unscaled frame time: a countdown that refreshes its label
 * and ring, then reports its end once, and a fade that destroys its own node when fully
 * transparent.
 */
#include "host/DesktopPanel.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Pelora {

int RewardCountdown::SecondsLeft() const { return std::max(0, static_cast<int>(std::ceil(remaining - 1e-4f))); }

void RewardCountdown::Refresh() {
    if (auto* t = label.Get()) {
        const int s = SecondsLeft();
        t->text = s > 0 ? "Reward in " + std::to_string(s) + " s" : "Reward earned!";
    }
    if (auto* r = ring.Get()) r->SetFillAmount(total > 0 ? 1.0f - remaining / total : 1.0f);
}

void RewardCountdown::Update() {
    if (_fired) return;
    remaining = std::max(0.0f, remaining - engine::Time::UnscaledDeltaTime());
    Refresh();
    if (remaining > 0.0f) return;
    // Set before the callback so later frames return early and the end is reported once.
    _fired = true;
    if (onFinished) onFinished();
}

void SplashFade::BeginFade() {
    _fading = true;
    if (auto* g = group.Get()) g->blocksRaycasts = false;
}

void SplashFade::Update() {
    if (!_fading) return;
    auto* g = group.Get();
    if (!g) return;
    g->alpha = std::max(0.0f, g->alpha - engine::Time::UnscaledDeltaTime() / FadeSeconds);
    if (g->alpha <= 0.0f) {
        _fading = false;
        GetNode().GetScene().Destroy(&GetNode());
    }
}

} // namespace Pelora
