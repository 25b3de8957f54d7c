#include "match/PatternPilot.h"

#include "arena/ISnakeGame.h"
#include "arena/MapInfo.h"
#include "match/Heading.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"

#include <cmath>

namespace Arvella {

SteeringInput PatternPilot::NextStep() {
    SteeringInput in;
    const SnakeObj* snake = _game.Character();
    const bool alive = snake && snake->head();
    if (_speedSteps > 0) --_speedSteps;
    else if (_rnd.Range(0, 300) == 0) _speedSteps = _rnd.Range(20, 60);
    in.speeding = _speedSteps > 0;
    if (!alive) return in;

    const glm::vec3 h = snake->head()->GetPosition();
    const float edge = MapInfo::GridWarn - 4.0f;
    if (std::fabs(h.x) > edge || std::fabs(h.y) > edge) {
        // Back toward the middle, a little to one side so the snake does not meet itself.
        _heading = Heading::FromVector({-h.x, -h.y}) + 20.0f;
        _hold = 40;
        in.hasHeading = true;
    } else if (--_hold <= 0) {
        _heading = std::fmod(_heading + _rnd.Range(-100.0f, 100.0f) + 360.0f, 360.0f);
        _hold = _rnd.Range(10, 90);
        in.hasHeading = true;
    }
    in.heading = _heading;
    return in;
}

} // namespace Arvella
