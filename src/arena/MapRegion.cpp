#include "arena/MapRegion.h"

#include "arena/Food.h"
#include "arena/MapInfo.h"
#include "arena/MonoPoolSnake.h"
#include "arena/RegionEntity.h"
#include "arena/RegionItem.h"
#include "engine/core/Intrinsics.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/DateUtil.h"
#include "match/ISnakeGame.h"
#include "match/SnakeNode.h"
#include "match/SnakeObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Arvella {

namespace {
const std::vector<glm::ivec2> kNoCells;

// Appends the block's cells row by row from the south, west to east.
void AppendBlock(const MapRegion::CoverBlock& b, std::vector<glm::ivec2>& result) {
    for (int row = b.rowMin; row <= b.rowMax; ++row)
        for (int col = b.colMin; col <= b.colMax; ++col) result.emplace_back(col, row);
}

bool SameBlock(const MapRegion::CoverBlock& a, const MapRegion::CoverBlock& b) {
    if (a.Empty() || b.Empty()) return a.Empty() && b.Empty();
    return a.colMin == b.colMin && a.colMax == b.colMax && a.rowMin == b.rowMin && a.rowMax == b.rowMax;
}

// True when `cells` (a list the cover rule made) is exactly the block `b`.
bool IsBlock(const std::vector<glm::ivec2>& cells, const MapRegion::CoverBlock& b) {
    if (b.Empty()) return cells.empty();
    const auto count = static_cast<size_t>((b.colMax - b.colMin + 1) * (b.rowMax - b.rowMin + 1));
    return cells.size() == count && cells.front() == glm::ivec2(b.colMin, b.rowMin) &&
           cells.back() == glm::ivec2(b.colMax, b.rowMax);
}
} // namespace

void MapRegion::Awake() { _ins = this; }

void MapRegion::OnDestroy() {
    if (_ins == this) _ins = nullptr;
}

void MapRegion::Init() {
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
            cell->SetPosition({d * static_cast<float>(i - gx / 2), d * static_cast<float>(j - gy / 2), 0.0f});
            items[i].push_back(cell->AddComponent<RegionItem>());
            cell->SetParent(&GetNode(), true);
            cell->SetLocalScale(1.0f);
        }
    }
    // Room for a cell's usual share (about a dozen food items and some segments); a crowded
    // cell's lists grow once and keep that room.
    constexpr size_t room = 32;
    for (auto& column : items)
        for (RegionItem* item : column) item->GetNode().ReserveChildren(room);
    for (auto* lists : {&_regionFoods, &_regionSnakes, &_regionFoodSlots, &_regionSnakeSlots}) {
        lists->assign(gx, {});
        for (auto& row : *lists) {
            row.assign(gy, {});
            for (auto& cell : row) cell.reserve(room);
        }
    }
}

MapRegion::CoverBlock MapRegion::CoverOf(glm::vec2 pos, float radius) {
    // The four bounds side by side: r + (x - radius) / d, r + (x + radius) / d, the same for y,
    // each floored to a cell index (lane for lane the same operations as one at a time), far
    // away and non-finite bounds pinned so the int conversion is always defined; the clamp to
    // the grid follows.
    using engine::simd::Float4;
    using engine::simd::Int4;
    const float r = MapInfo::RegionCoverRadius;
    const auto d = static_cast<float>(MapInfo::NodeDistance);
    const Float4 centre{pos.x, pos.x, pos.y, pos.y}, reach{-radius, radius, -radius, radius};
    const Float4 v = r + (centre + reach) / d;
    const Int4 bits = engine::simd::AsInt(v);
    const Int4 near = (Int4)((bits & 0x7fffffff) < 0x49742400); // |v| < 1e6 (false for NaN)
    const Float4 nearV = engine::simd::AsFloat(bits & near); // far lanes become 0.0f before the conversion
    const Int4 whole = engine::simd::ToInt(nearV); // truncation
    const Int4 floored = whole + (Int4)(engine::simd::ToFloat(whole) > nearV);
    const Int4 positive = (Int4)(v > 0.0f);
    const Int4 pinned = (positive & (1 << 20)) | (~positive & -(1 << 20));
    const Int4 cell = (floored & near) | (pinned & ~near);
    return {std::max(0, cell[0]), std::min(MapInfo::grid.x - 1, cell[1]), std::max(0, cell[2]), std::min(MapInfo::grid.y - 1, cell[3])};
}

void MapRegion::GetCoverRegion(glm::vec2 pos, float radius, std::vector<glm::ivec2>& result) {
    AppendBlock(CoverOf(pos, radius), result);
}

MapRegion::CellLists* MapRegion::ListsOf(MapRegionType type) {
    switch (type) {
    case MapRegionType::REGION_TYPE_FOOD: return &_regionFoods;
    case MapRegionType::REGION_TYPE_SNAKE: return &_regionSnakes;
    }
    return nullptr;
}

MapRegion::CellLists* MapRegion::SlotListsOf(MapRegionType type) {
    switch (type) {
    case MapRegionType::REGION_TYPE_FOOD: return &_regionFoodSlots;
    case MapRegionType::REGION_TYPE_SNAKE: return &_regionSnakeSlots;
    }
    return nullptr;
}

// ---------------------------------------------------------------- placements

int MapRegion::TakeSlot(RegionEntity& entity) {
    if (const int s = SlotOf(entity); s >= 0) return s;
    int s;
    if (!_freeSlots.empty()) {
        s = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        s = static_cast<int>(_slotRecords.size());
        _blocks.push_back(CoverBlock{0, -1, 0, -1});
        _slotRecords.emplace_back();
    }
    ClearSlot(s);
    _slotRecords[static_cast<size_t>(s)].entity = &entity;
    _slotRecords[static_cast<size_t>(s)].placement.owner = entity.PlacementOwner();
    entity._slot = s;
    if (entity.PlacedByNode()) entity.GetNode().SetWorldWatcher(&entity);
    return s;
}

void MapRegion::FreeSlot(RegionEntity& entity) {
    const int s = SlotOf(entity);
    if (s < 0) return;
    ClearSlot(s);
    _freeSlots.push_back(s);
    entity._slot = -1;
    if (entity.GetNode().WorldWatcher() == &entity) entity.GetNode().SetWorldWatcher(nullptr);
}

void MapRegion::ClearSlot(int slot) {
    _blocks[static_cast<size_t>(slot)] = CoverBlock{0, -1, 0, -1};
    _slotRecords[static_cast<size_t>(slot)] = SlotRecord{};
}

void MapRegion::SetBlock(int slot, const CoverBlock& block) {
    _blocks[static_cast<size_t>(slot)] = block;
    SlotRecord& p = _slotRecords[static_cast<size_t>(slot)];
    p.stayLow = glm::vec4(0.0f);
    p.stayHigh = glm::vec4(-1.0f); // nothing passes: an empty block is always worked out again
    if (block.Empty()) return;
    // CoverOf floors r + bound / d, then clamps the low bound's cell up to the first and the
    // high bound's down to the last: a bound gives cell c while r + bound / d lies in
    // [c, c + 1), the low bound also anywhere below that when c is the first cell, the high
    // bound anywhere above when c is the last. The margin (a thousandth of a cell) is far
    // above the rounding of the division and the sum, so inside these bounds the floors are
    // sure.
    const float r = MapInfo::RegionCoverRadius;
    const auto d = static_cast<float>(MapInfo::NodeDistance);
    const float margin = d * 0.001f;
    constexpr float far = 1.0e30f;
    auto from = [&](int cell) { return (static_cast<float>(cell) - r) * d + margin; };
    auto below = [&](int cell) { return (static_cast<float>(cell + 1) - r) * d - margin; };
    const int lastCol = MapInfo::grid.x - 1, lastRow = MapInfo::grid.y - 1;
    p.stayLow = {block.colMin <= 0 ? -far : from(block.colMin), from(block.colMax),  //
                 block.rowMin <= 0 ? -far : from(block.rowMin), from(block.rowMax)};
    p.stayHigh = {below(block.colMin), block.colMax >= lastCol ? far : below(block.colMax),  //
                  below(block.rowMin), block.rowMax >= lastRow ? far : below(block.rowMax)};
}

void MapRegion::TakePlacement(Placement& p, const RegionEntity& entity) {
    const glm::vec3 at = entity.GetPosition();
    p.pos = {at.x, at.y};
    p.radius = entity.GetRadius();
    p.fresh = true; // both were just taken from the node's world placement, which is now computed
}

void MapRegion::NoteOwner(const RegionEntity& entity) {
    if (const int s = SlotOf(entity); s >= 0) _slotRecords[static_cast<size_t>(s)].placement.owner = entity.PlacementOwner();
}

const MapRegion::Placement* MapRegion::PlacementOf(const RegionEntity& entity) const {
    const int s = SlotOf(entity);
    return s >= 0 ? &_slotRecords[static_cast<size_t>(s)].placement : nullptr;
}

const MapRegion::CoverBlock* MapRegion::RegisteredBlock(const RegionEntity& entity) const {
    const int s = SlotOf(entity);
    return s >= 0 ? &_blocks[static_cast<size_t>(s)] : nullptr;
}

// ---------------------------------------------------------------- registration

void MapRegion::AddNodeToRegion(MapRegionType type, RegionEntity& node) {
    const int id = node.EntityId();
    if (id <= 0) return;
    node._cells.clear();
    const glm::vec3 at = node.GetPosition();
    const glm::vec2 pos(at.x, at.y);
    const float radius = node.GetRadius();
    const CoverBlock block = CoverOf(pos, radius);
    AppendBlock(block, node._cells);
    _entities.Insert(id, &node);
    const int slot = TakeSlot(node);
    Placement& p = _slotRecords[static_cast<size_t>(slot)].placement;
    SetBlock(slot, block);
    p.pos = pos;
    p.radius = radius;
    p.fresh = true;
    for (const glm::ivec2& c : node._cells) AddToCell(type, id, slot, c.y, c.x);
}

void MapRegion::RemoveNodeFromRegion(MapRegionType type, RegionEntity& node) {
    const int id = node.EntityId();
    RegionEntity* registered = _entities.Find(id);
    if (!registered) return;
    for (const glm::ivec2& c : registered->_cells) RemoveNodeInRegion(type, id, c.y, c.x);
    registered->_cells.clear();
    _entities.Erase(id);
    FreeSlot(*registered);
}

void MapRegion::RefreshNodeRegion(MapRegionType type, RegionEntity& entity) {
    const glm::vec3 p = entity.GetPosition();
    RefreshNodeRegion(type, entity, {p.x, p.y}, entity.GetRadius());
}

void MapRegion::RefreshNodeRegion(MapRegionType type, RegionEntity& entity, glm::vec2 pos, float radius) {
    // Segments are asked to refresh far more often than they change cells; an unchanged
    // block keeps the id where it is in each cell's list. (An entity's own list is the
    // registered one, and empty while it is not registered.)
    const int slot = SlotOf(entity);
    if (slot >= 0 && StaysInBlock(_slotRecords[static_cast<size_t>(slot)], pos, radius)) return;
    const CoverBlock block = CoverOf(pos, radius);
    if (slot >= 0 ? SameBlock(_blocks[static_cast<size_t>(slot)], block) : IsBlock(entity._cells, block)) return;
    const int id = entity.EntityId();
    RegionEntity* registered = _entities.Find(id);
    if (!registered) return;
    std::vector<glm::ivec2>& cells = registered->_cells;
    for (const glm::ivec2& c : cells) RemoveNodeInRegion(type, id, c.y, c.x);
    cells.clear();
    AppendBlock(block, cells);
    const int cellSlot = SlotOf(*registered);
    if (cellSlot >= 0) SetBlock(cellSlot, block);
    for (const glm::ivec2& c : cells) AddToCell(type, id, cellSlot, c.y, c.x);
}

const std::vector<glm::ivec2>& MapRegion::GetEntityRegion(int id) const {
    const RegionEntity* e = _entities.Find(id);
    return e ? e->_cells : kNoCells;
}

void MapRegion::AddNodeInRegion(MapRegionType type, int id, int row, int col) {
    const RegionEntity* e = _entities.Find(id);
    AddToCell(type, id, e && e->EntityId() == id ? SlotOf(*e) : -1, row, col);
}

void MapRegion::AddToCell(MapRegionType type, int id, int slot, int row, int col) {
    auto* lists = ListsOf(type);
    if (!lists || row < 0 || row >= static_cast<int>(lists->size())) return;
    auto& r = (*lists)[row];
    if (col < 0 || col >= static_cast<int>(r.size())) return;
    r[col].push_back(id);
    (*SlotListsOf(type))[row][col].push_back(slot);
}

void MapRegion::RemoveNodeInRegion(MapRegionType type, int id, int row, int col) {
    auto* lists = ListsOf(type);
    if (!lists || row < 0 || row >= static_cast<int>(lists->size())) return;
    auto& r = (*lists)[row];
    if (col < 0 || col >= static_cast<int>(r.size())) return;
    auto& cell = r[col];
    auto it = std::find(cell.begin(), cell.end(), id);
    if (it == cell.end()) return;
    auto& slots = (*SlotListsOf(type))[row][col];
    slots.erase(slots.begin() + (it - cell.begin()));
    cell.erase(it);
}

void MapRegion::CompactSlots() {
    const size_t count = _slotRecords.size();
    // The spare tables keep the room of the ones in use, so that renumbering allocates only
    // after the tables grew.
    if (_slotRecordsSpare.capacity() < _slotRecords.capacity()) _slotRecordsSpare.reserve(_slotRecords.capacity());
    if (_blocksSpare.capacity() < _blocks.capacity()) _blocksSpare.reserve(_blocks.capacity());
    if (_slotRemap.capacity() < _slotRecords.capacity()) _slotRemap.reserve(_slotRecords.capacity());
    _slotRemap.assign(count, -1);
    _slotRecordsSpare.clear();
    _blocksSpare.clear();
    auto place = [&](int slot) {
        if (slot < 0 || static_cast<size_t>(slot) >= count) return;
        const auto s = static_cast<size_t>(slot);
        if (_slotRemap[s] >= 0 || !_slotRecords[s].entity) return;
        _slotRemap[s] = static_cast<int>(_slotRecordsSpare.size());
        _slotRecordsSpare.push_back(_slotRecords[s]);
        _blocksSpare.push_back(_blocks[s]);
    };
    for (size_t row = 0; row < _regionSnakeSlots.size(); ++row) {
        for (size_t col = 0; col < _regionSnakeSlots[row].size(); ++col) {
            for (const int slot : _regionSnakeSlots[row][col]) place(slot);
            for (const int slot : _regionFoodSlots[row][col]) place(slot);
        }
    }
    for (size_t s = 0; s < count; ++s) place(static_cast<int>(s));
    _slotRecords.swap(_slotRecordsSpare);
    _blocks.swap(_blocksSpare);
    for (size_t s = 0; s < _slotRecords.size(); ++s) _slotRecords[s].entity->_slot = static_cast<int>(s);
    for (CellLists* lists : {&_regionFoodSlots, &_regionSnakeSlots})
        for (auto& row : *lists)
            for (auto& cell : row)
                for (int& slot : cell) slot = slot >= 0 && static_cast<size_t>(slot) < count ? _slotRemap[static_cast<size_t>(slot)] : -1;
    _freeSlots.clear();
}

void MapRegion::EntityReset() {
    _entities.Clear();
    for (auto* lists : {&_regionFoods, &_regionSnakes, &_regionFoodSlots, &_regionSnakeSlots})
        for (auto& row : *lists)
            for (auto& cell : row) cell.clear();
    // Entities still holding a slot number find it no longer theirs (SlotOf checks).
    _blocks.clear();
    _slotRecords.clear();
    _freeSlots.clear();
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

void MapRegion::BuildOriginal() {
    for (auto& column : items)
        for (RegionItem* item : column)
            for (int k = 0; k < 5; ++k) item->BuildCheck();
}

void MapRegion::AddSnakeFood(SnakeObj& obj) {
    engine::Node& root = obj.GetNode();
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        engine::Node* segNode = root.Child(i);
        auto* seg = segNode->GetComponent<SnakeNode>();
        if (!seg) continue;
        const auto& cells = GetEntityRegion(seg->EntityId());
        if (cells.empty()) {
            engine::Log().error("AddSnakeFood ------EMPTY REGION-----");
            continue;
        }
        const glm::ivec2 first = cells.front();
        if (first.x < 0 || first.x >= static_cast<int>(items.size())) continue;
        items[first.x][first.y]->BuildDieFood(seg->GetPosition());
    }
}

void MapRegion::FoodReset() {
    // Anything scheduled for the match being left is dropped: the eaten items are returned
    // below together with the rest, and no top-up may land in the emptied arena.
    _pendingBuilds.clear();
    for (EatenAnim& a : _eatenAnims)
        if (a.food) a.food->_animating = false;
    _eatenAnims.clear();
    engine::Node& self = GetNode();
    for (size_t c = 0; c < self.ChildCount(); ++c) {
        engine::Node* cell = self.Child(c);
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

void MapRegion::AnimateEaten(Food& food, glm::vec3 target) {
    food._animating = true;
    _eatenAnims.push_back({&food, food.GetNode().Position(), target, food.GetNode().LocalScale(), 0.0f});
}

void MapRegion::RunPending(float dt) {
    // Delayed top-ups: due ones run in the order they were scheduled.
    size_t keep = 0;
    _duePending.clear();
    for (PendingBuild& p : _pendingBuilds) {
        p.remaining -= dt;
        if (p.remaining <= 1e-6) _duePending.push_back(p.item);
        else _pendingBuilds[keep++] = p;
    }
    _pendingBuilds.resize(keep);
    for (RegionItem* item : _duePending) item->BuildRdmFood();

    // Eaten items fly into the head and shrink, then go back to their pool (once).
    keep = 0;
    for (size_t i = 0; i < _eatenAnims.size(); ++i) {
        EatenAnim a = _eatenAnims[i];
        if (!a.food || !a.food->_animating) continue;
        a.elapsed += dt;
        const float t = std::min(1.0f, a.elapsed / Food::EatenTime);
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
