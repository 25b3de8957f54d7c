#pragma once
// The autopilot of the player's snake for headless matches (arvella-sim, soak tests,
// benchmarks): every fixed step it runs the same decision step as the AI snakes
// (SnakeObj::AIUpdate), so the player's snake senses, flees, chases and wanders like them.
#include "engine/core/Component.h"

namespace Arvella {

class ISnakeGame;

class SnakeAI : public engine::Component {
public:
    ISnakeGame* game = nullptr;

    // Place the autopilot's node before the population's in the scene so that a decision
    // is taken before the snake moves in the same step.
    void FixedUpdate() override;
};

} // namespace Arvella
