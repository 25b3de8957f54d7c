#pragma once
// The guide of the player's first match: when the match HUD first shows (no "GuideShown"
// stored yet), a short line names the controls of the active scheme (and the stick when a
// game controller is plugged in). It fades after 5 s of match time or at the player's first
// steering input (for the pointer, the first move of the mouse: a resting cursor asks for its
// heading every step), and is never shown again.
#include "engine/core/Component.h"

#include <cstdint>

namespace engine {
class CanvasGroup;
class Node;
class Text;
} // namespace engine

namespace Arvella {

class SnakeGame;

class MatchGuide : public engine::Component {
public:
    static constexpr float ShowSeconds = 5.0f;
    static constexpr float FadeSeconds = 0.5f;

    SnakeGame* game = nullptr;
    engine::Node* panel = nullptr;
    engine::Text* label = nullptr; // the scheme's line
    engine::Text* more = nullptr;  // pausing, and the gamepad when one is plugged in
    engine::CanvasGroup* group = nullptr;

    bool Showing() const { return _state != State::Hidden; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Hidden, Shown, Fading };
    void Hide();

    State _state = State::Hidden;
    float _time = 0.0f;
    uint64_t _asks = 0;
    uint64_t _cursorMoves = 0;
};

} // namespace Arvella
