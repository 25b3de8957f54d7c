#pragma once
// Pausing a match on the desktop: P, a game controller's Start, the window losing the focus
// and the window being minimised pause a match in play (either mode). The simulation, the
// Timing clock and every game-time wait stop (the time scale is 0), the overlay
// `Canvas/Pause` shows "Paused" with Resume and Home, and the match music is lowered. P,
// Start, Resume or the back key continue where the match was; Home leaves the match as the
// exit confirmation does. The match's clock moves with its fixed steps, so the paused time
// is not counted (survival, play time, the food's lifetimes and the population's timers).
#include "engine/core/Component.h"

#include <cstdint>
#include <functional>

namespace engine {
class Node;
}

namespace Arvella {

class SnakeGame;

class UIPause : public engine::Component {
public:
    static constexpr float MusicFactor = 0.3f;

    engine::Node* overlay = nullptr;
    SnakeGame* game = nullptr;
    // Leaves the match for the home screen (the activity's way back from a match).
    std::function<void()> leave;

    bool IsPaused() const { return _paused; }
    // Pauses a match in play; false when there is none or it is paused already.
    bool Pause();
    void Resume();
    void OnBtnResume() { Resume(); }
    void OnBtnHome();

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool pause) override;
    // A match that ended while paused (left through a transition already under way) takes
    // the pause with it, so the home screen and the next match run at normal speed.
    void Update() override;

private:
    void Toggle();

    bool _paused = false;
    float _timeScale = 1.0f;
    int64_t _pausedAt = 0;
    int _listener = 0;
    int _back = 0;
};

} // namespace Arvella
