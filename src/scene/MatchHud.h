#pragma once
// The match HUD as code: the touch panel with the joystick, the leaderboard, the minimap,
// the row of power-up timer rings, the floating scores, the Timing clock, the back button
// and (only when asked for) the debug labels; plus the templates of the HUD's pooled
// pieces ("MinPoint", "ScoreY", "ScoreB", "BottleMin").
#include <string>
#include <vector>

namespace engine {
class Button;
class Node;
class Scene;
} // namespace engine

namespace Arvella {

class MinMap;
class SnakeDebug;
class SnakeGameUiFlyScore;
class SnakeTopPlayers;
class UIAtlas;
class UIJoystick;

struct MatchHudParts {
    engine::Node* root = nullptr; // the HUD canvas, hidden outside matches
    UIJoystick* joystick = nullptr;
    SnakeTopPlayers* topPlayers = nullptr;
    MinMap* minMap = nullptr;
    engine::Node* bottles = nullptr;
    SnakeGameUiFlyScore* flyScore = nullptr;
    UIAtlas* timing = nullptr;
    engine::Button* back = nullptr;
    SnakeDebug* debug = nullptr; // only with debug labels
};

class MatchHud {
public:
    MatchHud() = delete;

    static void RegisterTemplates(engine::Scene& scene);
    // The HUD piece templates' names (the pool keys).
    static const std::vector<std::string>& Keys();
    // Builds the HUD under a new overlay canvas (a scene root), inactive.
    static MatchHudParts Build(engine::Scene& scene, bool debugLabels = false);
};

} // namespace Arvella
