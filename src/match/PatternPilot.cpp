#include "match/PatternPilot.h"

#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "engine/core/Node.h"
#include "match/Heading.h"
#include "arena/ISnakeGame.h"
#include "match/SnakeHead.h"
#include "match/SnakeNode.h"
#include "match/SnakeObj.h"

#include <algorithm>
#include <cmath>

namespace Arvella {

namespace {

// How far the head stays from what is ahead on `heading`: the least clearance over a few
// points along it, nearer points counting more; the border counts as an obstacle.
template <typename Obstacles>
float Clearance(glm::vec2 head, float headRadius, float heading, const Obstacles& near) {
    const glm::vec3 d3 = Heading::ToVector(heading);
    const glm::vec2 d(d3.x, d3.y);
    float least = 1e9f;
    for (int k = 1; k <= PatternPilot::Probes; ++k) {
        const float along = PatternPilot::ProbeSpacing * static_cast<float>(k);
        const glm::vec2 p = head + d * along;
        const float weight = 1.0f + 0.5f * static_cast<float>(k - 1); // far points matter less
        for (const auto& o : near) least = std::min(least, (glm::length(p - o.pos) - o.radius - headRadius) * weight);
        const float border = MapInfo::GridWarn - std::max(std::fabs(p.x), std::fabs(p.y));
        least = std::min(least, border * weight);
    }
    return least;
}

} // namespace

SteeringInput PatternPilot::NextStep() {
    SteeringInput in;
    const SnakeObj* snake = _game.Character();
    const bool alive = snake && snake->head() && !snake->IsDefeated();
    if (_speedSteps > 0) --_speedSteps;
    else if (_rnd.Range(0, 300) == 0) _speedSteps = _rnd.Range(20, 60);
    in.speeding = _speedSteps > 0;
    if (!alive) return in;

    const glm::vec3 h3 = snake->head()->GetPosition();
    const glm::vec2 h(h3.x, h3.y);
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
    if (_avoid && Avoid(*snake, h, in)) return in;
    in.heading = _heading;
    return in;
}

bool PatternPilot::Avoid(const SnakeObj& snake, glm::vec2 h, SteeringInput& in) {
    // Reads the arena without changing it (the const cells, as last noted).
    const MapRegion* region = MapRegion::Ins();
    if (!region) return false;
    const float headRadius = snake.head()->GetRadius();
    const float reach = ProbeSpacing * Probes + 4.0f * headRadius;
    _cells.clear();
    MapRegion::GetCoverRegion(h, reach, _cells);
    _near.clear();
    const engine::Node* own = snake.head()->GetNode().Parent();
    for (const glm::ivec2& cell : _cells)
        for (const SpatialGrid::Entry& e : region->GetSnakeNodesInRegion(cell.y, cell.x)) {
            const SnakeNode* seg = region->snakeMap.Find(e.id);
            if (!seg || seg->GetNode().Parent() == own) continue;
            const glm::vec3 s = seg->GetPosition();
            if (glm::length(glm::vec2(s.x, s.y) - h) < reach) _near.push_back({{s.x, s.y}, seg->GetRadius()});
        }
    if (Clearance(h, headRadius, _heading, _near) >= SafeClearance) return false;
    // The clearest of a fan of headings around the wanted one (the nearest turn on a tie).
    float best = _heading, bestClear = -1e9f;
    for (int i = 0; i < 12; ++i) {
        const float turn = static_cast<float>((i + 1) / 2 * 30 * (i % 2 ? 1 : -1));
        const float heading = std::fmod(_heading + turn + 720.0f, 360.0f);
        const float clear = Clearance(h, headRadius, heading, _near);
        if (clear > bestClear + 0.01f) bestClear = clear, best = heading;
    }
    _heading = best;
    _hold = std::max(_hold, 15);
    in.hasHeading = true;
    in.heading = best;
    in.speeding = false;
    return true;
}

} // namespace Arvella
