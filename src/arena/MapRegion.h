#pragma once
// The arena's region grid: every food item and snake segment is registered in each cell
// its circle's bounding square covers (a SpatialGrid does the indexing). The same component
// owns the cells' food generators and runs the food upkeep.
//
// Cells are (x, y) = (column, row); column 0 is the westmost, row 0 the southmost. The cell
// lists are indexed [row][column], the generators [column][row].
#include "arena/EntityIdMap.h"
#include "arena/MapRegionType.h"
#include "arena/RegionEntity.h"
#include "arena/SpatialGrid.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Arvella {

class Food;
class ISnakeGame;
class RegionItem;
class SnakeNode;

class MapRegion : public engine::Component {
public:
    static MapRegion* Ins() { return _ins; }

    ISnakeGame* game = nullptr; // the match controller
    EntityIdMap<Food> foodMap{4096};
    EntityIdMap<SnakeNode, RegionEntity> snakeMap{4096};
    std::vector<std::vector<RegionItem*>> items; // [column][row]
    int64_t lastActiveCheck = 0;
    int64_t lastBuildCheck = 0;
    int64_t lastSlotCompaction = 0;
    // Milliseconds of match time between two renumberings of the grid's slots.
    static constexpr int64_t SlotCompactionInterval = 5000;

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    // Builds the cell nodes with their generators and the cell lists (MapInfo::Init first).
    void Init();

    // Appends (without clearing) the cells covered by the circle's bounding square,
    // row by row from the south, west to east; nothing for a circle wholly off the grid.
    static void GetCoverRegion(glm::vec2 pos, float radius, std::vector<glm::ivec2>& result);
    // The block of cells the cover rule selects, on the arena MapInfo describes.
    static SpatialGrid::Block CoverOf(glm::vec2 pos, float radius);

    void AddNodeToRegion(MapRegionType type, RegionEntity& node);
    void RemoveNodeFromRegion(MapRegionType type, RegionEntity& node);
    // Re-registers a moved entity under the same id; nothing for an unregistered one.
    // When the entity still covers the same cells, its lists are left as they are.
    void RefreshNodeRegion(MapRegionType type, RegionEntity& entity);
    // The same, for a caller that has the entity's position and radius at hand.
    void RefreshNodeRegion(MapRegionType type, RegionEntity& entity, glm::vec2 pos, float radius);
    // The cells `id` is registered in, row by row from the south, west to east (the grid
    // keeps them as a block); empty when not registered.
    std::vector<glm::ivec2> GetEntityRegion(int id) const;
    // The same block, nothing when not registered.
    std::optional<SpatialGrid::Block> RegisteredBlock(int id) const;
    bool IsRegistered(int id) const { return Registered(id) != nullptr; }

    void AddNodeInRegion(MapRegionType type, int id, int row, int col);
    void RemoveNodeInRegion(MapRegionType type, int id, int row, int col);
    // The cell's own list (each entry's id and slot); row and col must be valid cell indexes.
    const SpatialGrid::Entries& GetFoodsInRegion(int row, int col) const { return _grid.Cell(FoodKind, row, col); }
    const SpatialGrid::Entries& GetSnakeNodesInRegion(int row, int col) const { return _grid.Cell(SnakeKind, row, col); }
    int Rows() const { return _grid.Rows(); }
    int Cols() const { return _grid.Cols(); }

    // The index itself: the entities' placements (notes of moves, owners, the records).
    SpatialGrid& Grid() { return _grid; }
    const SpatialGrid& Grid() const { return _grid; }

    // Empties the index (entities, cell lists, both maps) at the end of a match; the cells,
    // the generators and the id counter stay.
    void EntityReset();
    // Renumbers the grid's slots in the order the cells list them (SpatialGrid::Compact).
    // Runs every few seconds of match time.
    void CompactSlots() { _grid.Compact(); }

    // --- food upkeep
    // Fills every cell at match start: five top-ups each, column by column.
    void BuildOriginal();
    void OnGameStart() { BuildOriginal(); }
    // Drops body food around one segment of a defeated snake (still registered).
    void AddSnakeFood(const RegionEntity& segment);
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
    static constexpr int FoodKind = static_cast<int>(MapRegionType::REGION_TYPE_FOOD);
    static constexpr int SnakeKind = static_cast<int>(MapRegionType::REGION_TYPE_SNAKE);
    struct PendingBuild {
        RegionItem* item;
        double remaining;
    };
    struct EatenAnim {
        Food* food;
        glm::vec3 from, to, fromScale;
        float elapsed;
    };

    // Scheduled top-ups and eaten animations run on fixed-step time, so a headless match
    // gives the same result at any frame rate, and they keep running while a cell is hidden.
    void RunPending(float dt);
    // The entity registered as `id`, found in the map of its kind, or nullptr.
    const RegionEntity* Registered(int id) const;

    static inline MapRegion* _ins = nullptr;
    SpatialGrid _grid;
    std::vector<PendingBuild> _pendingBuilds = Reserved<PendingBuild>(512);
    std::vector<RegionItem*> _duePending = Reserved<RegionItem*>(512);
    std::vector<EatenAnim> _eatenAnims = Reserved<EatenAnim>(256);

    template <typename T>
    static std::vector<T> Reserved(size_t n) {
        std::vector<T> v;
        v.reserve(n);
        return v;
    }
};

} // namespace Arvella
