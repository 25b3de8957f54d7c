#pragma once
// The arena's spatial index: every food item and snake segment is registered in each cell
// its circle's bounding square covers. The same component owns the cells' food generators
// and runs the food upkeep.
//
// Cells are (x, y) = (column, row); column 0 is the westmost, row 0 the southmost. The id
// lists are indexed [row][column], the generators [column][row].
#include "arena/EntityIdMap.h"
#include "arena/MapRegionType.h"
#include "arena/RegionEntity.h"
#include "engine/core/Component.h"
#include "engine/core/HugePageAllocator.h"
#include "engine/core/Intrinsics.h"
#include "engine/core/ObjectArena.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Arvella {

class Food;
class ISnakeGame;
class RegionItem;
class SnakeNode;
class SnakeObj;

class MapRegion : public engine::Component {
public:
    static MapRegion* Ins() { return _ins; }

    // A cell's ids (or slots): kept in the object arena, beside what they name.
    using IdList = std::vector<int, engine::ArenaAllocator<int>>;

    ISnakeGame* game = nullptr; // the match controller
    EntityIdMap<Food> foodMap{4096};
    EntityIdMap<SnakeNode> snakeMap{4096};
    std::vector<std::vector<RegionItem*>> items; // [column][row]
    int64_t lastActiveCheck = 0;
    int64_t lastBuildCheck = 0;
    int64_t lastSlotCompaction = 0;
    // Milliseconds of match time between two renumberings of the placement slots.
    static constexpr int64_t SlotCompactionInterval = 5000;

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    // Builds the cell nodes with their generators and the id lists (MapInfo::Init first).
    void Init();

    // Appends (without clearing) the cells covered by the circle's bounding square,
    // row by row from the south, west to east; nothing for a circle wholly off the grid.
    static void GetCoverRegion(glm::vec2 pos, float radius, std::vector<glm::ivec2>& result);

    // The block of cells the cover rule selects (empty when a min exceeds its max).
    struct CoverBlock {
        int colMin, colMax, rowMin, rowMax;
        bool Empty() const { return colMin > colMax || rowMin > rowMax; }
    };
    static CoverBlock CoverOf(glm::vec2 pos, float radius);

    void AddNodeToRegion(MapRegionType type, RegionEntity& node);
    void RemoveNodeFromRegion(MapRegionType type, RegionEntity& node);
    // Re-registers a moved entity under the same id; nothing for an unregistered one.
    // When the entity still covers the same cells, its lists are left as they are.
    void RefreshNodeRegion(MapRegionType type, RegionEntity& entity);
    // The same, for a caller that has the entity's position and radius at hand.
    void RefreshNodeRegion(MapRegionType type, RegionEntity& entity, glm::vec2 pos, float radius);
    // The cells `id` is registered in (the index's own list); empty when not registered.
    const std::vector<glm::ivec2>& GetEntityRegion(int id) const;
    bool IsRegistered(int id) const { return _entities.Contains(id); }

    // What the queries need of a registered entity, in one array of small records, so that
    // a head looking through a cell reads these (and they stay in the caches) instead of
    // the entities themselves; the entity and its registered cells are kept beside them, by
    // the same slot.
    struct Placement {
        glm::vec2 pos{0.0f};         // world position, when fresh
        float radius = 0.0f;         // GetRadius(), when fresh
        bool fresh = false;          // pos and radius are the node's as it stands now
        const void* owner = nullptr; // RegionEntity::PlacementOwner() as last seen
    };
    // The placement of the entity in `slot` (a slot list entry), brought up to date first
    // when its node moved since it was taken; nullptr for -1 (an id added by hand).
    const Placement* Current(int slot) {
        if (slot < 0) return nullptr;
        SlotRecord& record = _slotRecords[static_cast<size_t>(slot)];
        Placement& p = record.placement;
        if (!p.fresh) {
            RegionEntity* entity = record.entity;
            if (!entity) return nullptr;
            TakePlacement(p, *entity);
        }
        return &p;
    }
    // The same for a registered entity (nullptr when it is not): its position and radius
    // without reading its node while nothing moved it. The record may move when entities
    // are registered: keep the values, not the pointer.
    const Placement* CurrentOf(const RegionEntity& entity) { return Current(SlotOf(entity)); }
    // Records where a registered entity stands after it moved: `pos` and `radius` must be
    // GetPosition() and GetRadius() as they are now. Nothing for an unregistered entity.
    // True when it surely still covers exactly the cells it is registered in.
    bool NotePlacement(const RegionEntity& entity, glm::vec2 pos, float radius);
    // The same with the entity's slot as its owner remembers it, renewed when it is stale.
    bool NotePlacement(const RegionEntity& entity, int& slot, glm::vec2 pos, float radius);
    // The entity's placement changed otherwise than by a note: its record is taken again
    // when next read. Nothing for an unregistered entity.
    void NoteMoved(const RegionEntity& entity) {
        if (const int s = SlotOf(entity); s >= 0) _slotRecords[static_cast<size_t>(s)].placement.fresh = false;
    }
    // Renews the owner hint of a registered entity (after its PlacementOwner() changed).
    void NoteOwner(const RegionEntity& entity);
    // The entity's placement record and registered block, nullptr when it is not registered;
    // for checks.
    const Placement* PlacementOf(const RegionEntity& entity) const;
    // The entity's placement slot when it holds one, else -1 (a cell's slot list names it).
    int SlotOf(const RegionEntity& entity) const;
    const CoverBlock* RegisteredBlock(const RegionEntity& entity) const;

    void AddNodeInRegion(MapRegionType type, int id, int row, int col);
    void RemoveNodeInRegion(MapRegionType type, int id, int row, int col);
    // The cell's own id list; row and col must be valid cell indexes.
    const IdList& GetFoodsInRegion(int row, int col) const { return _regionFoods[row][col]; }
    const IdList& GetSnakeNodesInRegion(int row, int col) const { return _regionSnakes[row][col]; }
    // The placement slots of the cell's ids, index for index (-1 where an id has none).
    const IdList& GetFoodSlotsInRegion(int row, int col) const { return _regionFoodSlots[row][col]; }
    const IdList& GetSnakeSlotsInRegion(int row, int col) const { return _regionSnakeSlots[row][col]; }
    int Rows() const { return static_cast<int>(_regionFoods.size()); }
    int Cols() const { return _regionFoods.empty() ? 0 : static_cast<int>(_regionFoods[0].size()); }

    // Empties the index (entities, cell lists, both maps) at the end of a match; the cells,
    // the generators and the id counter stay.
    void EntityReset();
    // Renumbers the placement slots densely in the order the cells list them (each cell's
    // segments, then its food items, cell by cell; then anything registered in no cell), so
    // that a cell's records, and a snake's run of segments through it, lie side by side in
    // memory. Slots left unused or free are dropped. Only where the records lie changes: every
    // entity, cell list and owner hint keeps its meaning (an owner's remembered slot is renewed
    // on its next note). Runs every few seconds of match time.
    void CompactSlots();

    // --- food upkeep
    // Fills every cell at match start: five top-ups each, column by column.
    void BuildOriginal();
    void OnGameStart() { BuildOriginal(); }
    // Drops body food around every segment of a defeated snake (still registered).
    void AddSnakeFood(SnakeObj& obj);
    // Returns every food item of every cell to the pool, exactly once each (items still
    // flying into a head included), and drops the top-ups still scheduled.
    void FoodReset();

    // A generator's extra top-up `delaySeconds` of fixed-step time from now.
    void ScheduleBuild(RegionItem& item, float delaySeconds);
    // The eaten animation of an item: it flies to `target` and shrinks, then is pooled.
    void AnimateEaten(Food& food, glm::vec3 target);
    size_t PendingBuildCount() const { return _pendingBuilds.size(); }
    size_t EatenAnimCount() const { return _eatenAnims.size(); }

private:
    struct PendingBuild {
        RegionItem* item;
        double remaining;
    };
    struct EatenAnim {
        Food* food;
        glm::vec3 from, to, fromScale;
        float elapsed;
    };

    using CellLists = std::vector<std::vector<IdList>>; // [row][column]
    CellLists* ListsOf(MapRegionType type);
    CellLists* SlotListsOf(MapRegionType type);
    void AddToCell(MapRegionType type, int id, int slot, int row, int col);
    int TakeSlot(RegionEntity& entity);
    void FreeSlot(RegionEntity& entity);
    friend class RegionEntity; // its watcher and its destructor reach its slot
    // What the grid keeps of a slot, in one cache line: a step's note of a moved entity and
    // a query's look at it read just this.
    struct alignas(64) SlotRecord {
        Placement placement;
        RegionEntity* entity = nullptr; // nullptr: the slot is free
        // (x - r, x + r, y - r, y + r) inside [stayLow, stayHigh], lane by lane, gives the
        // registered block again, with room to spare for rounding; outside, CoverOf decides.
        glm::vec4 stayLow{0.0f}, stayHigh{-1.0f};
    };
    static_assert(sizeof(SlotRecord) == 64, "a slot's record is one cache line");
    static void TakePlacement(Placement& p, const RegionEntity& entity);
    // Registers `block` as the slot's cells, with the bounds that keep it.
    void SetBlock(int slot, const CoverBlock& block);
    // True when CoverOf(pos, radius) is surely the registered block (false: it may not be).
    static bool StaysInBlock(const SlotRecord& r, glm::vec2 pos, float radius);
    void ClearSlot(int slot);
    // Scheduled top-ups and eaten animations run on fixed-step time, so a headless match
    // gives the same result at any frame rate, and they keep running while a cell is hidden.
    void RunPending(float dt);

    static inline MapRegion* _ins = nullptr;
    CellLists _regionFoods;
    CellLists _regionSnakes;
    CellLists _regionFoodSlots; // the slots of the ids above, index for index
    CellLists _regionSnakeSlots;
    // By slot, read at scattered places by every query: large tables are given huge pages.
    template <typename T>
    using Table = std::vector<T, engine::HugePageAllocator<T>>;
    Table<SlotRecord> _slotRecords = Reserved<SlotRecord, Table<SlotRecord>>(4096);
    Table<CoverBlock> _blocks = Reserved<CoverBlock, Table<CoverBlock>>(4096); // the registered cells
    std::vector<int> _freeSlots = Reserved<int>(4096);
    // CompactSlots' second set of tables and its old-to-new slot map, kept between runs.
    Table<SlotRecord> _slotRecordsSpare = Reserved<SlotRecord, Table<SlotRecord>>(4096);
    Table<CoverBlock> _blocksSpare = Reserved<CoverBlock, Table<CoverBlock>>(4096);
    std::vector<int> _slotRemap = Reserved<int>(4096);
    EntityIdMap<RegionEntity> _entities{8192};
    std::vector<PendingBuild> _pendingBuilds = Reserved<PendingBuild>(512);
    std::vector<RegionItem*> _duePending = Reserved<RegionItem*>(512);
    std::vector<EatenAnim> _eatenAnims = Reserved<EatenAnim>(256);

    template <typename T, typename V = std::vector<T>>
    static V Reserved(size_t n) {
        V v;
        v.reserve(n);
        return v;
    }
};

// True when `d` is surely longer than `reach`: its squared length beats the squared reach by
// far more than the rounding of either, so glm::length(d) < reach (or <=) is false too. It
// spares the square root of the exact test for the many records out of reach.
inline bool SurelyBeyond(glm::vec2 d, float reach) { return glm::dot(d, d) > reach * reach * 1.0001f; }

inline int MapRegion::SlotOf(const RegionEntity& entity) const {
    const int s = entity._slot;
    return s >= 0 && static_cast<size_t>(s) < _slotRecords.size() && _slotRecords[static_cast<size_t>(s)].entity == &entity ? s : -1;
}

inline bool MapRegion::StaysInBlock(const SlotRecord& p, glm::vec2 pos, float radius) {
    // The same four bounds as CoverOf's (the same float sums), against the block's, side by side.
    using engine::simd::Float4;
    using engine::simd::Int4;
    const Float4 b = Float4{pos.x, pos.x, pos.y, pos.y} + Float4{-radius, radius, -radius, radius};
    const Float4 low = engine::simd::Load4(p.stayLow), high = engine::simd::Load4(p.stayHigh);
    return engine::simd::All((Int4)(b >= low) & (Int4)(b <= high));
}

inline bool MapRegion::NotePlacement(const RegionEntity& entity, glm::vec2 pos, float radius) {
    int s = -1;
    return NotePlacement(entity, s, pos, radius);
}

inline bool MapRegion::NotePlacement(const RegionEntity& entity, int& slot, glm::vec2 pos, float radius) {
    const auto hinted = static_cast<size_t>(slot);
    if (slot < 0 || hinted >= _slotRecords.size() || _slotRecords[hinted].entity != &entity) {
        slot = SlotOf(entity);
        if (slot < 0) return false;
    }
    SlotRecord& record = _slotRecords[static_cast<size_t>(slot)];
    record.placement.pos = pos;
    record.placement.radius = radius;
    record.placement.fresh = true;
    return StaysInBlock(record, pos, radius);
}

} // namespace Arvella
