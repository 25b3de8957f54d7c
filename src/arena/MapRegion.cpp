/*
 * Indexes food and snake segments by the cells they cover and runs the food upkeep on the fixed
 * step. Entities enter, move and leave through the spatial grid, while the two maps turn an id
 * back into its entity. Each step reads the match clock for the camera check, the regular top-ups
 * and the slot renumbering, but counts delayed top-ups and eaten animations down by the step's own
 * length. Generators schedule extra items here and are called back when these fall due.
 */
#include "arena/MapRegion.h"

#include "arena/Food.h"
#include "arena/ISnakeGame.h"
#include "arena/MapInfo.h"
#include "arena/MonoPoolSnake.h"
#include "arena/RegionEntity.h"
#include "arena/RegionItem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/DateUtil.h"

#include <algorithm>
#include <string>

namespace Arvella {

namespace {
// Read from MapInfo on each call, so the static cover queries need no component. They match the
// built grid only while MapInfo keeps the values it had at Init.
SpatialGrid::Layout ArenaLayout() {
    return {MapInfo::grid.x, MapInfo::grid.y, static_cast<float>(MapInfo::NodeDistance), MapInfo::RegionCoverRadius};
}
} // namespace

void MapRegion::Awake() { _ins = this; }

void MapRegion::OnDestroy() {
    if (_ins == this) _ins = nullptr;
}

void MapRegion::Init() {
    // Building again would append a second set of columns and cell nodes, so a filled list ends
    // the call.
    if (!items.empty()) {
        engine::Log().warn("MapRegion.Init: the cells exist already");
        return;
    }
    const int gx = MapInfo::grid.x, gy = MapInfo::grid.y;
    const auto d = static_cast<float>(MapInfo::NodeDistance);
    engine::Scene& scene = GetNode().GetScene();
    for (int i = 0; i < gx; ++i) {
        items.emplace_back();
        for (int j = 0; j < gy; ++j) {
            engine::Node* cell = scene.CreateNode(std::to_string(i) + "-" + std::to_string(j));
            // Integer halving centres the grid on the origin: with 11 columns, i - 5 runs from -5
            // to 5 and the cell centres from -50 to 50.
            cell->SetPosition({d * static_cast<float>(i - gx / 2), d * static_cast<float>(j - gy / 2), 0.0f});
            items[i].push_back(cell->AddComponent<RegionItem>());
            cell->SetParent(&GetNode(), true);
            cell->SetLocalScale(1.0f);
        }
    }
    // Room for a cell's usual share (about a dozen food items and a few dozen segment
    // entries); a crowded cell's lists grow and keep that room.
    constexpr size_t foodRoom = 16, segmentRoom = 32;
    for (auto& column : items)
        for (RegionItem* item : column) item->GetNode().ReserveChildren(32); // items flying to a head stay children a while
    _grid.Build(ArenaLayout(), {foodRoom, segmentRoom});
}

SpatialGrid::Block MapRegion::CoverOf(glm::vec2 pos, float radius) { return SpatialGrid::CoverOf(ArenaLayout(), pos, radius); }

void MapRegion::GetCoverRegion(glm::vec2 pos, float radius, std::vector<glm::ivec2>& result) {
    SpatialGrid::AppendCells(CoverOf(pos, radius), result);
}

// ---------------------------------------------------------------- registration

void MapRegion::AddNodeToRegion(MapRegionType type, RegionEntity& node) {
    const int id = node.EntityId();
    // EntityBuild hands out ids from 1 up, so 0 marks an entity that was never built.
    if (id <= 0) return;
    const glm::vec3 at = node.GetPosition();
    _grid.Add(static_cast<int>(type), id, node, {at.x, at.y}, node.GetRadius());
    // An entity that stands where its node does hears of the node's moves (OnWorldMoved).
    if (node.PlacedByNode()) node.GetNode().SetWorldWatcher(&node);
}

void MapRegion::RemoveNodeFromRegion(MapRegionType /*type*/, RegionEntity& node) {
    // An entity the grid does not hold is left alone, so a repeated removal does nothing. The maps
    // are not touched here and may go on naming the entity.
    if (!_grid.Holds(node)) return;
    _grid.Remove(node);
    if (node.GetNode().WorldWatcher() == &node) node.GetNode().SetWorldWatcher(nullptr);
}

void MapRegion::RefreshNodeRegion(MapRegionType type, RegionEntity& entity) {
    const glm::vec3 p = entity.GetPosition();
    RefreshNodeRegion(type, entity, {p.x, p.y}, entity.GetRadius());
}

void MapRegion::RefreshNodeRegion(MapRegionType /*type*/, RegionEntity& entity, glm::vec2 pos, float radius) {
    // Segments are asked to refresh far more often than they change cells; an unchanged
    // block keeps the id where it is in each cell's list.
    _grid.Move(entity, pos, radius);
}

const RegionEntity* MapRegion::Registered(int id) const {
    const RegionEntity* e = foodMap.Find(id);
    if (!e) e = snakeMap.FindBase(id);
    // Being in a map is not enough, since removal from the grid leaves the map entry behind; the
    // grid has the last word.
    return e && _grid.Holds(*e) ? e : nullptr;
}

std::optional<SpatialGrid::Block> MapRegion::RegisteredBlock(int id) const {
    const RegionEntity* e = Registered(id);
    return e ? _grid.BlockOf(*e) : std::nullopt;
}

std::vector<glm::ivec2> MapRegion::GetEntityRegion(int id) const {
    std::vector<glm::ivec2> cells;
    if (const std::optional<SpatialGrid::Block> block = RegisteredBlock(id)) SpatialGrid::AppendCells(*block, cells);
    return cells;
}

void MapRegion::AddNodeInRegion(MapRegionType type, int id, int row, int col) {
    _grid.AddEntry(static_cast<int>(type), id, Registered(id), row, col);
}

void MapRegion::RemoveNodeInRegion(MapRegionType type, int id, int row, int col) { _grid.RemoveEntry(static_cast<int>(type), id, row, col); }

void MapRegion::EntityReset() {
    _grid.Clear();
    foodMap.Clear();
    snakeMap.Clear();
}

// ---------------------------------------------------------------- food upkeep

void MapRegion::FixedUpdate() {
    const int64_t now = game ? game->MatchMillis() : DateUtil::CurrentTimeMillis();
    if (now - lastActiveCheck > 300) {
        lastActiveCheck = now;
        for (auto& column : items)
            for (RegionItem* item : column) {
                engine::Node& cell = item->GetNode();
                const bool out = game && game->IsOutCamera(cell, static_cast<float>(MapInfo::NodeDistanceHalf));
                cell.SetActive(!out);
            }
    }
    // Both sides grow together between multiples of 1200, so while a match runs the test turns
    // true as the clock passes such a multiple. With the last check at 7000, 9599 fails (2599
    // against 3699) and 9600 passes (2600 against 2500). Later checks then come about 3600 ms
    // apart.
    if (game && game->IsPlaying() && now - lastBuildCheck > 2500 + now % 1200) {
        lastBuildCheck = now;
        for (auto& column : items)
            for (RegionItem* item : column) item->BuildCheck();
    }
    RunPending(engine::Time::FixedDeltaTime());
    if (now - lastSlotCompaction >= SlotCompactionInterval) {
        lastSlotCompaction = now;
        CompactSlots();
    }
}

// In an empty cell the five calls see 0, 1, 2, 3 and 4 items when every spawn succeeds. That
// places five at once and schedules four for 0.2 s and two for 0.4 s, eleven in all.
void MapRegion::BuildOriginal() {
    for (auto& column : items)
        for (RegionItem* item : column)
            for (int k = 0; k < 5; ++k) item->BuildCheck();
}

void MapRegion::AddSnakeFood(const RegionEntity& segment) {
    const std::optional<SpatialGrid::Block> cells = _grid.BlockOf(segment);
    if (!cells || cells->Empty()) {
        engine::Log().error("AddSnakeFood ------EMPTY REGION-----");
        return;
    }
    // The first cell: the block's south-west corner.
    if (cells->colMin >= static_cast<int>(items.size())) return;
    // The cell only parents and counts the new food. The items land around the segment itself,
    // which may stand in another cell of its block.
    items[cells->colMin][cells->rowMin]->BuildDieFood(segment.GetPosition());
}

void MapRegion::FoodReset() {
    // Anything scheduled for the match being left is dropped: the eaten items are returned
    // below together with the rest, and no top-up may land in the emptied arena.
    _pendingBuilds.clear();
    // Clearing the list skips the step in RunPending that lowers this flag, so it is lowered here
    // before the items go back to their pool.
    for (EatenAnim& a : _eatenAnims)
        if (a.food) a.food->_animating = false;
    _eatenAnims.clear();
    engine::Node& self = GetNode();
    for (size_t c = 0; c < self.ChildCount(); ++c) {
        engine::Node* cell = self.Child(c);
        // Walked from the end, so a piece leaving the cell does not shift the children still to be
        // visited.
        for (size_t k = cell->ChildCount(); k-- > 0;) {
            engine::Node* piece = cell->Child(k);
            if (auto* food = piece->GetComponent<Food>()) food->DieTime = -1;
            MonoPoolSnake::DeSpawn(piece);
        }
    }
}

void MapRegion::ScheduleBuild(RegionItem& item, float delaySeconds) {
    _pendingBuilds.push_back({&item, static_cast<double>(delaySeconds)});
}

// The target is a fixed point taken at the start: the item does not follow a head that moves on.
void MapRegion::AnimateEaten(Food& food, glm::vec3 target) {
    food._animating = true;
    _eatenAnims.push_back({&food, food.GetNode().Position(), target, food.GetNode().LocalScale(), 0.0f});
}

void MapRegion::RunPending(float dt) {
    // Delayed top-ups: due ones run in the order they were scheduled.
    size_t keep = 0;
    // Due cells are set aside and built after the list is compacted, so nothing is placed while
    // the list is being walked.
    _duePending.clear();
    for (PendingBuild& p : _pendingBuilds) {
        p.remaining -= dt;
        // The slack absorbs rounding. With 0.02 s steps, twenty of them leave about 1.5e-8 of a
        // 0.4 s delay, which would otherwise cost a twenty-first step.
        if (p.remaining <= 1e-6) _duePending.push_back(p.item);
        else _pendingBuilds[keep++] = p;
    }
    _pendingBuilds.resize(keep);
    for (RegionItem* item : _duePending) item->BuildRdmFood();

    // Eaten items fly into the head and shrink, then go back to their pool (once).
    keep = 0;
    for (size_t i = 0; i < _eatenAnims.size(); ++i) {
        EatenAnim a = _eatenAnims[i];
        // An entry whose flag is already down is dropped without touching the item, so a second
        // entry for the same item does not pool it again.
        if (!a.food || !a.food->_animating) continue;
        a.elapsed += dt;
        const float t = std::min(1.0f, a.elapsed / Food::EatenTime);
        // Halfway through, t = 0.5 gives e = 0.75: the item has covered three quarters of the way
        // and is a quarter of its size. At t = 1 it reaches the target at scale 0.
        const float e = t * (2.0f - t); // ease out
        engine::Node& n = a.food->GetNode();
        n.SetPosition(a.from + (a.to - a.from) * e);
        n.SetLocalScale(a.fromScale * (1.0f - e));
        if (t >= 1.0f) {
            a.food->_animating = false;
            MonoPoolSnake::DeSpawn(&n);
            continue;
        }
        _eatenAnims[keep++] = a;
    }
    _eatenAnims.resize(keep);
}

} // namespace Arvella
