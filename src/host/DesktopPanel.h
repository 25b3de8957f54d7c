#pragma once
// One open panel of the desktop host (on the panel's root node), and the two small
// behaviours some panels run every frame: the rewarded video's countdown and the splash
// screen's fade-out. All of them run on unscaled time, like the host they stand in for.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <functional>

namespace engine {
class Text;
class Image;
class CanvasGroup;
} // namespace engine

namespace Pelora {

enum class DesktopPanelKind { Splash, Interstitial, Reward, Purchase, Leaderboard, Thanks, Quit };

class DesktopPanel : public engine::Component {
public:
    DesktopPanelKind kind = DesktopPanelKind::Thanks;
    // What the back key does while this panel is on top (nothing when empty).
    std::function<void()> onBack;
};

class RewardCountdown : public engine::Component {
public:
    float total = 5.0f;
    float remaining = 5.0f;
    engine::Handle<engine::Text> label;
    engine::Handle<engine::Image> ring;
    std::function<void()> onFinished;

    // Whole seconds left, rounded up (what the label shows).
    int SecondsLeft() const;
    void Refresh();

    void Update() override;

private:
    bool _fired = false;
};

class SplashFade : public engine::Component {
public:
    static constexpr float FadeSeconds = 0.45f;
    engine::Handle<engine::CanvasGroup> group;

    // Starts the fade-out; from now on no part of the splash takes touches.
    void BeginFade();
    bool Fading() const { return _fading; }

    void Update() override;

private:
    bool _fading = false;
};

} // namespace Pelora
