// The AI decision step of a snake that is not the player's: flee, turn back from the
// border, chase bottles and body remains, or wander.
#include "arena/Food.h"
#include "arena/MapInfo.h"
#include "arena/MapRegion.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "match/Heading.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"

#include <cmath>

namespace Arvella {

void SnakeObj::AIUpdate(const MatchStep& m) {
    MapRegion* region = m.grid;
    if (!region || !_head) return;
    SpatialGrid& grid = region->Grid();
    const float dt = m.dt;
    _normalAIUpdateDelta += dt;
    _normalAIChangeDirDelta -= dt;
    const float interval = isHard ? HARD_AI_UPDATE_INTERVAL : NORMAL_AI_UPDATE_INTERVAL;
    if (_normalAIUpdateDelta < interval) return;
    _normalAIUpdateDelta -= interval;

    const glm::vec3 h3 = _head->GetPosition();
    const glm::vec2 h(h3.x, h3.y);
    _cells.clear();
    MapRegion::GetCoverRegion(h, _warnRange + _head->GetRadius(), _cells);
    glm::vec2 dir(0.0f);
    float best = 0.0f;

    // Danger: the nearest foreign segment in range, fled directly away from.
    const engine::Node* ownRoot = _head->GetNode().Parent();
    for (const glm::ivec2& cell : _cells) {
        for (const SpatialGrid::Entry& e : region->GetSnakeNodesInRegion(cell.y, cell.x)) {
            // The entry and the grid's record answer first: only a foreign segment in range is read.
            if (e.owner == this) continue; // this snake's own segment
            if (const SpatialGrid::Placement* p = grid.Current(e.slot)) {
                if (SurelyBeyond(h - p->pos, _warnRange) || !(glm::length(h - p->pos) < _warnRange)) continue;
            }
            SnakeNode* seg = region->snakeMap.Find(e.id);
            if (!seg || seg->GetNode().Parent() == ownRoot) continue;
            const glm::vec3 s = seg->GetPosition();
            const glm::vec2 v = h - glm::vec2(s.x, s.y);
            const float d = glm::length(v);
            if (d < _warnRange && (std::fabs(best) < 0.00001f || d < best)) {
                dir = v;
                best = d;
            }
        }
    }
    // Border: steer back inward on each axis beyond the warning band.
    if (dir == glm::vec2(0.0f)) {
        const float g = MapInfo::GridWarn;
        if (h.x < -g) dir.x = 1.0f;
        else if (h.x > g) dir.x = -1.0f;
        if (h.y < -g) dir.y = 1.0f;
        else if (h.y > g) dir.y = -1.0f;
    }
    if (dir != glm::vec2(0.0f)) {
        TurnDir(Heading::FromVector(dir));
        return;
    }

    ChangeSpeed(3.5f);
    // Food in sight: only bottles and body remains attract.
    bool found = false;
    for (const glm::ivec2& cell : _cells) {
        for (const SpatialGrid::Entry& e : region->GetFoodsInRegion(cell.y, cell.x)) {
            if (const SpatialGrid::Placement* p = grid.Current(e.slot))
                if (SurelyBeyond(p->pos - h, _viewRange) || !(glm::length(p->pos - h) <= _viewRange)) continue;
            Food* food = region->foodMap.Find(e.id);
            if (!food) continue;
            if (food->foodType() != FoodType::BOTTLE && food->foodType() != FoodType::DIE_BODY) continue;
            const glm::vec3 f = food->GetPosition();
            const glm::vec2 v = glm::vec2(f.x, f.y) - h;
            const float d = glm::length(v);
            if (d <= _viewRange && (std::fabs(best) < 0.0001f || d < best)) {
                dir = v;
                best = d;
                found = true;
            }
        }
    }
    if (found) {
        TurnDir(Heading::FromVector(dir));
        if (!IsShield) ChangeSpeed(7.0f);
        return;
    }

    // Wandering: a new random direction now and then.
    if (!(_normalAIChangeDirDelta < 0.0f)) return;
    engine::Random& rnd = engine::Random::Current();
    const float r1 = rnd.Value();
    const float r2 = rnd.Value();
    const float r3 = rnd.Value();
    _normalAIChangeDirDelta = r1 * 5.0f;
    float a = r2 * 100.0f + 30.0f;
    if (!(r3 > 0.5f)) a = -a;
    TurnDir(Heading::FromVector({std::cos(a), std::sin(a)}));
}

} // namespace Arvella
