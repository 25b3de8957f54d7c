#pragma once
// The desktop's pause overlay over the whole game canvas (above the dialogs, below the
// toasts): `Canvas/Pause` with "Paused", `BtnResume` and `BtnHome`, and the controller that
// shows it (on the canvas itself, so it hears P, Start, focus and minimise at any time).
#include <functional>

namespace engine {
class Node;
}

namespace Arvella {

class SnakeGame;
class UIPause;

UIPause* BuildPause(engine::Node* canvas, SnakeGame* game, std::function<void()> leave);

} // namespace Arvella
