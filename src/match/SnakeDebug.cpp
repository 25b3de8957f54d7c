/*
 * Shows live figures of the player's snake on debug labels, and checks that a running match's
 * bookkeeping agrees with itself. The check starts with the grid's cell lists, then walks the food
 * and snakes in play and compares them with the region's maps, and finally looks at the pools and
 * the population size. Each stage leans on the one before: the sorted id lists from CheckGrid feed
 * CheckEntity, and the gathered pieces in use are compared with the idle ones. The first mismatch
 * ends the check and is returned as text.
 */
#include "match/SnakeDebug.h"

#include "arena/Food.h"
#include "arena/MapRegion.h"
#include "arena/RegionItem.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "framework/MonoPools.h"
#include "match/SnakeCamera.h"
#include "match/SnakeGame.h"
#include "match/SnakeHead.h"
#include "match/SnakeObj.h"
#include "match/SnakeShield.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace Arvella {

// Go by the text, not the label names: snakeFoods shows the head's x scale, snakeScale the segment
// count and foodScale the camera's TargetSpace. A label that is not set is skipped.
void SnakeDebug::FixedUpdate() {
    SnakeObj* s = game ? game->Character() : nullptr;
    if (!s || !s->head()) return;
    if (snakeFoods) snakeFoods->text = fmt::format("玩家缩放: {0}", s->head()->GetNode().LocalScale().x);
    if (snakeScale) snakeScale->text = fmt::format("玩家长度: {0}", s->SegmentCount());
    if (snakeSpace) snakeSpace->text = fmt::format("间隔距离: {0:.5f}", s->space);
    if (foodScale && game->Camera) foodScale->text = fmt::format("镜头距离: {0:.5f}", game->Camera->TargetSpace);
}

namespace {

// Both ends of the block count: columns 2 to 3 of row 5 hold (3, 5) but not (4, 5). An entity
// without a block is in no cell.
bool HasCell(const std::optional<SpatialGrid::Block>& b, int col, int row) {
    return b && col >= b->colMin && col <= b->colMax && row >= b->rowMin && row <= b->rowMax;
}

// The grid read from the cell lists: every id once per cell that lists it, into `listed`
// (sorted on return, so that an id's count is the number of its cells).
std::string CheckGrid(const MapRegion& region, MapRegionType type, std::vector<int>& listed) {
    const bool food = type == MapRegionType::REGION_TYPE_FOOD;
    const char* kind = food ? "food" : "snake";
    std::vector<int> cellIds;
    for (int row = 0; row < region.Rows(); ++row) {
        for (int col = 0; col < region.Cols(); ++col) {
            const SpatialGrid::Entries& entries = food ? region.GetFoodsInRegion(row, col) : region.GetSnakeNodesInRegion(row, col);
            cellIds.clear();
            for (const SpatialGrid::Entry& e : entries) cellIds.push_back(e.id);
            // Sorting puts equal ids side by side, so one pass finds an id listed twice in the
            // same cell.
            std::sort(cellIds.begin(), cellIds.end());
            if (auto twice = std::adjacent_find(cellIds.begin(), cellIds.end()); twice != cellIds.end())
                return fmt::format("{} id {} twice in cell ({}, {})", kind, *twice, col, row);
            // Each entry is followed back to its entity: the id must be in the map, the slot must
            // be the entity's own, and this cell must lie in its registered block.
            for (const SpatialGrid::Entry& e : entries) {
                const int id = e.id;
                const RegionEntity* entity = food ? static_cast<const RegionEntity*>(region.foodMap.Find(id)) : region.snakeMap.Find(id);
                if (!entity) return fmt::format("{} id {} in cell ({}, {}) but not in its map", kind, id, col, row);
                const int slot = region.Grid().SlotOf(*entity);
                if (e.slot != slot) return fmt::format("{} id {} in cell ({}, {}) listed with slot {}, its slot is {}", kind, id, col, row, e.slot, slot);
                if (!HasCell(region.RegisteredBlock(id), col, row))
                    return fmt::format("{} id {} in cell ({}, {}) outside the cells it is registered in", kind, id, col, row);
                // A current record is what the entity says of itself.
                const std::optional<SpatialGrid::Placement> p = region.Grid().PlacementOf(*entity);
                // A record not marked current is passed over, as it may lag behind the entity. A
                // current one must match exactly, with no tolerance on position or radius.
                if (p && p->current) {
                    const glm::vec3 at = entity->GetPosition();
                    if (p->pos != glm::vec2(at.x, at.y) || p->radius != entity->GetRadius() || p->owner != entity->PlacementOwner())
                        return fmt::format("{} id {}: its placement is ({}, {}) r {} but it stands at ({}, {}) r {}", kind, id, p->pos.x,
                                           p->pos.y, p->radius, at.x, at.y, entity->GetRadius());
                }
            }
            listed.insert(listed.end(), cellIds.begin(), cellIds.end());
        }
    }
    // CheckEntity searches this list by halves, which needs it sorted.
    std::sort(listed.begin(), listed.end());
    return {};
}

// Checks one entity in play from its own side; `listed` must be the sorted result of CheckGrid for
// the same kind.
std::string CheckEntity(const MapRegion& region, const RegionEntity& e, const std::vector<int>& listed) {
    const int id = e.EntityId();
    if (!region.IsRegistered(id)) return fmt::format("entity {} in play but not registered", id);
    // (The entries' placements and owners are checked cell by cell, CheckGrid.)
    const std::optional<SpatialGrid::Block> registered = region.Grid().BlockOf(e);
    // The block found through the entity and the block found through its id must be the same.
    if (!registered || !(*registered == region.RegisteredBlock(id).value_or(SpatialGrid::Block{})))
        return fmt::format("entity {} registered without a placement", id);
    // The run of equal ids is as long as the number of cells listing the entity; a block of 4
    // cells needs 4. CheckGrid has already ruled out repeats within a cell and cells outside the
    // block, so an equal count means no cell of the block is left out.
    const auto [first, last] = std::equal_range(listed.begin(), listed.end(), id);
    const auto inCells = static_cast<int>(last - first);
    if (inCells != registered->Cells())
        return fmt::format("entity {} is registered in {} cells but is in {} cell lists", id, registered->Cells(), inCells);
    return {};
}

} // namespace

// An empty string means that every check held. A scene without region, pools or snakes also gives
// a text, so it cannot pass for a checked one.
std::string MatchInvariants::Check(const Scene& s) {
    if (!s.region || !s.pools || !s.snakes) return "nothing to check";
    const MapRegion& region = *s.region;

    // --- the grid against itself
    std::vector<int> foodSeen, snakeSeen;
    // Two cells per entity is only a starting size; the lists grow when entities span more.
    foodSeen.reserve(region.foodMap.Size() * 2);
    snakeSeen.reserve(region.snakeMap.Size() * 2);
    if (std::string e = CheckGrid(region, MapRegionType::REGION_TYPE_FOOD, foodSeen); !e.empty()) return e;
    if (std::string e = CheckGrid(region, MapRegionType::REGION_TYPE_SNAKE, snakeSeen); !e.empty()) return e;

    // --- pieces in use, gathered from where they live, with what they are used as; a piece
    // used twice shows once they are sorted
    struct Use {
        const engine::Node* piece;
        const char* what;
        const SnakeObj* snake; // whose, for a snake's piece
        std::string Describe() const { return snake ? fmt::format("{} of '{}'", what, snake->roleName) : std::string(what); }
    };
    std::vector<Use> uses;
    uses.reserve(region.foodMap.Size() + region.snakeMap.Size() + 4 * s.snakes->size());
    auto use = [&uses](const engine::Node* n, const char* what, const SnakeObj* snake = nullptr) { uses.push_back({n, what, snake}); };

    size_t liveFood = 0;
    for (const auto& column : region.items) {
        for (const RegionItem* item : column) {
            const engine::Node& cell = item->GetNode();
            for (size_t i = 0; i < cell.ChildCount(); ++i) {
                const engine::Node* piece = cell.Child(i);
                use(piece, "a food piece");
                const Food* food = piece->GetComponent<Food>();
                // An eaten piece still under its cell counts as in use, but it is not live food
                // and need not be in the map.
                if (!food || food->isBeEat) continue;
                ++liveFood;
                if (region.foodMap.Find(food->EntityId()) != food)
                    return fmt::format("food {} in play but not in the food map", food->EntityId());
                if (std::string e = CheckEntity(region, *food, foodSeen); !e.empty()) return e;
            }
        }
    }
    // Every live item was found in the map under its own id, so equal sizes also prove that the
    // map holds nothing else.
    if (region.foodMap.Size() != liveFood)
        return fmt::format("the food map holds {} items, {} are in play", region.foodMap.Size(), liveFood);

    size_t liveSegments = 0;
    std::set<const SnakeObj*> listed;
    for (const SnakeObj* snake : *s.snakes) {
        if (!snake) return "a null snake in the population";
        // The set catches a repeated snake here and serves again below, when the AI snakes are
        // looked up in the population.
        if (!listed.insert(snake).second) return fmt::format("snake '{}' listed twice", snake->roleName);
        if (snake->IsDefeated() || !snake->head()) return fmt::format("defeated snake '{}' still listed", snake->roleName);
        if (snake->SegmentCount() < 9) return fmt::format("snake '{}' has {} segments", snake->roleName, snake->SegmentCount());
        use(&snake->GetNode(), "the root", snake);
        // The body names each child's SnakeNode, in order.
        const SnakeBody& body = snake->Body();
        const engine::Node& root = snake->GetNode();
        // Equal sizes are checked first, so that the walk below can compare body and children
        // index by index.
        if (body.Size() != root.ChildCount())
            return fmt::format("snake '{}' has {} segments, its body {}", snake->roleName, root.ChildCount(), body.Size());
        for (int i = 0; i < snake->SegmentCount(); ++i) {
            const auto at = static_cast<size_t>(i);
            const SnakeNode* seg = snake->Segment(i);
            if (!seg) return fmt::format("snake '{}' segment {} carries no SnakeNode", snake->roleName, i);
            // Entry 0 is left out, as in SnakeBody::Holds, because the head is placed through its
            // own node.
            if (i > 0 && body.Segment(at) != seg) return fmt::format("segment {} of '{}' is not its body's", i, snake->roleName);
            use(&seg->GetNode(), "a segment", snake);
            ++liveSegments;
            if (region.snakeMap.Find(seg->EntityId()) != seg)
                return fmt::format("segment {} of '{}' not in the snake map", i, snake->roleName);
            if (std::string e = CheckEntity(region, *seg, snakeSeen); !e.empty()) return e;
        }
        if (const SnakeShield* shield = snake->Shield())
            use(&shield->GetNode(), "the shield", snake);
        if (const engine::Node* dot = snake->minPoint.Get())
            use(dot, "the minimap dot", snake);
    }
    // As with the food, equal sizes show that no segment of a departed snake is left in the map.
    if (region.snakeMap.Size() != liveSegments)
        return fmt::format("the snake map holds {} segments, {} are in play", region.snakeMap.Size(), liveSegments);
    if (s.aiParent) {
        // The reverse of the walk above: an active snake under the AI parent must be in the
        // population. Inactive ones are ignored.
        for (size_t i = 0; i < s.aiParent->ChildCount(); ++i) {
            const auto* obj = s.aiParent->Child(i)->GetComponent<SnakeObj>();
            if (obj && s.aiParent->Child(i)->ActiveSelf() && !listed.count(obj))
                return fmt::format("AI snake '{}' in play but not in the population", obj->roleName);
        }
    }

    // Ordering by address brings two uses of one piece together and lets inUse search by halves,
    // so nothing may be added to `uses` after this.
    std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.piece < b.piece; });
    for (size_t i = 1; i < uses.size(); ++i)
        if (uses[i].piece == uses[i - 1].piece)
            return fmt::format("piece '{}' in use twice: as {} and as {}", uses[i].piece->Name(), uses[i - 1].Describe(), uses[i].Describe());
    auto inUse = [&uses](const engine::Node* n) {
        const auto it = std::lower_bound(uses.begin(), uses.end(), n, [](const Use& u, const engine::Node* v) { return u.piece < v; });
        return it != uses.end() && it->piece == n;
    };

    // --- the pools: idle pieces are idle, once, and not in use
    std::vector<const engine::Node*> idle;
    for (const auto& [key, queue] : s.pools->objCache) {
        for (size_t i = 0; i < queue.Size(); ++i) {
            const engine::Node* piece = queue.At(i).Get();
            // A queue entry whose piece is gone gives null and is skipped.
            if (!piece) continue;
            // The pieces of all pools go into one list, so the search for repeats below also finds
            // a piece queued in two different pools.
            idle.push_back(piece);
            if (inUse(piece)) return fmt::format("piece of '{}' idle and in use", key);
            if (!s.pools->IsIdle(*piece)) return fmt::format("idle piece of '{}' outside the pool", key);
        }
    }
    std::sort(idle.begin(), idle.end());
    if (auto twice = std::adjacent_find(idle.begin(), idle.end()); twice != idle.end())
        return fmt::format("idle piece '{}' queued twice", (*twice)->Name());

    // --- population
    if (static_cast<int>(s.snakes->size()) > s.cap + 1)
        return fmt::format("population {} above the cap {} + 1", s.snakes->size(), s.cap);
    // The one place above the cap is the player's. With a cap of 20, 20 snakes pass whoever they
    // are, 21 pass only with the player among them, and 22 have already failed.
    if (static_cast<int>(s.snakes->size()) == s.cap + 1) {
        const bool playerIn = std::any_of(s.snakes->begin(), s.snakes->end(), [](const SnakeObj* o) { return o->isCharacter; });
        if (!playerIn) return fmt::format("population {} above the cap {} without the player", s.snakes->size(), s.cap);
    }
    return {};
}

} // namespace Arvella
