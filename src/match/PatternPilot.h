#pragma once
// A scripted player for headless matches that are recorded (tests, arvella-sim --record):
// steers by a pattern drawn from a generator of its own (the shared one belongs to the match),
// so the same seed plays the same match: it holds a heading for a while and then turns,
// speeds in bursts, and heads back toward the middle near the border. Everything it asks goes
// through the steering input, as a player's controls do. A careful pilot also looks ahead
// along its heading and turns to the clearest of a fan of headings when another snake's body
// or the border is close ahead (for long matches: it survives a whole Timing match more often).
#include "engine/core/Random.h"
#include "match/SteeringInput.h"

#include <glm/glm.hpp>

#include <vector>

namespace Arvella {

class ISnakeGame;
class SnakeObj;

class PatternPilot final : public ISteeringSource {
public:
    // Points looked at ahead, their spacing (arena units) and the clearance kept.
    static constexpr int Probes = 4;
    static constexpr float ProbeSpacing = 1.5f;
    static constexpr float SafeClearance = 1.0f;

    PatternPilot(const ISnakeGame& game, uint64_t seed, bool careful = false)
        : _game(game), _rnd(seed), _avoid(careful) {}
    SteeringInput NextStep() override;

private:
    struct Obstacle {
        glm::vec2 pos;
        float radius;
    };
    bool Avoid(const SnakeObj& snake, glm::vec2 head, SteeringInput& in);

    const ISnakeGame& _game;
    engine::Random _rnd;
    float _heading = 0.0f;
    int _hold = 0;       // steps left on the current heading
    int _speedSteps = 0; // steps left of the current burst
    bool _avoid = false;
    std::vector<glm::ivec2> _cells;
    std::vector<Obstacle> _near;
};

} // namespace Arvella
