#include "match/MatchGuide.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "framework/StorageSnake.h"
#include "match/ControlScheme.h"
#include "match/LiveSteering.h"
#include "match/SnakeGame.h"

#include <algorithm>

namespace Arvella {

void MatchGuide::OnEnable() {
    // A replay being watched reads a scratch store without GuideShown: the guide is for the
    // player's own first match, and in a replay it covered the replay's controls.
    if (game && game->IsReplaying()) return;
    if (StorageSnake::GetGuideShown() || !panel) return;
    StorageSnake::SetGuideShown(true); // once, even if the match is left at once
    if (label) label->SetText(ControlSchemes::Guide(ControlSchemes::Stored()));
    engine::EventSystem* es = engine::EventSystem::Current();
    if (more)
        more->SetText(es && es->Devices().HasPad() ? "Gamepad: left stick steers - A speeds - Start pauses"
                                                   : "Keys: Left / Right turn - Up speeds - P pauses");
    if (group) group->alpha = 1.0f;
    panel->SetActive(true);
    _state = State::Shown;
    _time = 0.0f;
    _asks = game ? game->Live().Asks() : 0;
    _cursorMoves = es ? es->Devices().CursorMoves() : 0;
}

void MatchGuide::OnDisable() { Hide(); }

void MatchGuide::Update() {
    if (_state == State::Hidden) return;
    _time += engine::Time::DeltaTime(); // match time: a pause holds the guide too
    if (_state == State::Shown) {
        // The pointer steers toward a resting cursor every step, which is no input of the
        // player's: with it leading, only a move of the mouse counts.
        engine::EventSystem* es = engine::EventSystem::Current();
        const bool moved = es && es->Devices().CursorMoves() != _cursorMoves;
        const bool asked = game && game->Live().Asks() != _asks &&
                           game->Live().Leader() != LiveSteering::Device::Pointer;
        const bool steered = moved || asked;
        if (!steered && _time < ShowSeconds) return;
        _state = State::Fading;
        _time = 0.0f;
    }
    if (group) group->alpha = std::max(0.0f, 1.0f - _time / FadeSeconds);
    if (_time >= FadeSeconds) Hide();
}

void MatchGuide::Hide() {
    if (panel) panel->SetActive(false);
    _state = State::Hidden;
}

} // namespace Arvella
