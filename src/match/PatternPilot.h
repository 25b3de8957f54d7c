#pragma once
// A scripted player for headless matches that are recorded (tests, arvella-sim --record):
// steers by a pattern drawn from a generator of its own (the shared one belongs to the match),
// so the same seed plays the same match: it holds a heading for a while and then turns,
// speeds in bursts, and heads back toward the middle near the border. Everything it asks goes
// through the steering input, as a player's controls do.
#include "engine/core/Random.h"
#include "match/SteeringInput.h"

namespace Arvella {

class ISnakeGame;

class PatternPilot final : public ISteeringSource {
public:
    PatternPilot(const ISnakeGame& game, uint64_t seed) : _game(game), _rnd(seed) {}
    SteeringInput NextStep() override;

private:
    const ISnakeGame& _game;
    engine::Random _rnd;
    float _heading = 0.0f;
    int _hold = 0;       // steps left on the current heading
    int _speedSteps = 0; // steps left of the current burst
};

} // namespace Arvella
