/*
 * Checks the index that tells which grid cells an entity covers: the cover rule itself, the id
 * map, and a live region through placement, moves, removals, slot renumbering and reset. The
 * fixture tests take MapRegion::GetCoverRegion as their measure of what is right, so they rest on
 * the first two tests, which hold the cover rule against hand-written cells and a plain
 * one-bound-at-a-time reference. Cells are written as (column, row), while the region's list
 * accessors take row and then column. Random steps use fixed seeds, so a run can be repeated.
 */
#include "arena/EntityIdMap.h"
#include "match/MatchFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using namespace Arvella;
using testutil::MatchFixture;

namespace {
std::vector<glm::ivec2> Cover(float x, float y, float r) {
    std::vector<glm::ivec2> cells;
    MapRegion::GetCoverRegion({x, y}, r, cells);
    return cells;
}
using Cells = std::vector<glm::ivec2>;
// Keeps the list's order, because some tests compare the order of entries and not just which ids
// are present.
std::vector<int> Ids(const SpatialGrid::Entries& entries) {
    std::vector<int> ids;
    for (const SpatialGrid::Entry& e : entries) ids.push_back(e.id);
    return ids;
}
} // namespace

TEST(MapRegionCover, BoundsBelongToTheHigherCellAndAreClamped) {
    // This test has no match fixture, so it sets the arena size it counts on: 11 by 11 cells of 10
    // units, border at 55.
    MapInfo::Init(34);
    struct Case {
        float x, y, r;
        Cells expected;
    };
    // A bound's cell is floor(5.5 + bound / 10). At x 4.8 with radius 0.5 the bounds 4.3 and 5.3
    // give 5 and 6. At 54.8 the east bound gives 11 and is clamped to 10; at 56 the west bound
    // already gives 11, above the last column, so no cell is left. Results run row by row, columns
    // rising within a row.
    const Case cases[] = {
        {0, 0, 0.5f, {{5, 5}}},
        {4.8f, 0, 0.5f, {{5, 5}, {6, 5}}},
        {5.5f, 0, 0.5f, {{6, 5}}},           // the west bound is exactly 5
        {4.5f, 0, 0.5f, {{5, 5}, {6, 5}}},   // the east bound is exactly 5
        {54.8f, 0, 0.5f, {{10, 5}}},
        {56, 0, 0.5f, {}},
        {-56, 0, 0.5f, {}},
        {0, 0, 12, {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}},
        {-50, -50, 1, {{0, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Cover(c.x, c.y, c.r), c.expected) << c.x << "," << c.y << " r " << c.r;

    // Appends without clearing.
    Cells cells{{9, 9}};
    MapRegion::GetCoverRegion({0, 0}, 0.5f, cells);
    EXPECT_EQ(cells, (Cells{{9, 9}, {5, 5}}));
}

TEST(MapRegionCover, FourBoundsAtOnceAgreeWithOneAtATime) {
    MapInfo::Init(34);
    // floor(RegionCoverRadius + bound / NodeDistance), pinned far away for huge and non-finite
    // bounds, then clamped to the grid.
    auto index = [](float v) {
        // Written as a negated comparison so that NaN is pinned too, to the low side, since NaN >
        // 0 is false. Converting such values to int directly would be undefined behaviour.
        if (!(std::fabs(v) < 1.0e6f)) return v > 0 ? 1 << 20 : -(1 << 20);
        return static_cast<int>(std::floor(v));
    };
    auto reference = [&](glm::vec2 p, float r) {
        const float c = MapInfo::RegionCoverRadius, d = static_cast<float>(MapInfo::NodeDistance);
        return SpatialGrid::Block{std::max(0, index(c + (p.x - r) / d)), std::min(MapInfo::grid.x - 1, index(c + (p.x + r) / d)),
                                     std::max(0, index(c + (p.y - r) / d)), std::min(MapInfo::grid.y - 1, index(c + (p.y + r) / d))};
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The large values sit on both sides of the pin: 9.99e6 / 10 + 5.5 is just below one million,
    // 1.0e7 / 10 + 5.5 just above.
    std::vector<float> values{0.0f, -0.0f, 5.0f, -5.0f, 4.5f, 55.0f, -55.0f, 1.0e7f, -1.0e7f, 9.99e6f, inf, -inf, nan, 3.0e38f};
    for (float v = -70.0f; v <= 70.0f; v += 0.37f) values.push_back(v);
    int checked = 0;
    for (float x : values)
        for (float y : {0.0f, -4.9f, 17.5f, nan, -inf})
            for (float r : {0.0f, 0.5f, 0.61f, 12.0f, inf}) {
                const SpatialGrid::Block got = MapRegion::CoverOf({x, y}, r), want = reference({x, y}, r);
                ASSERT_TRUE(got.colMin == want.colMin && got.colMax == want.colMax && got.rowMin == want.rowMin && got.rowMax == want.rowMax)
                    << x << "," << y << " r " << r << ": " << got.colMin << ".." << got.colMax << " x " << got.rowMin << ".." << got.rowMax;
                ++checked;
            }
    // About 393 x values times 5 y values times 5 radii make some 9800 cases; the lower limit
    // catches a loop that ran short.
    EXPECT_GT(checked, 9000);
}

TEST(EntityIdMap, AgreesWithAnOrderedMapUnderChurn) {
    EntityIdMap<int> map(16);
    std::map<int, int*> model;
    std::vector<int> values(4000);
    engine::Random rnd(3);
    int next = 1;
    for (int step = 0; step < 20000; ++step) {
        // Range excludes its upper end for integers, so about two steps in three insert and one in
        // three erases; the map grows while holes keep opening in it.
        if (rnd.Range(0, 3) != 0 || model.empty()) {
            const int id = next++;
            map.Insert(id, &values[static_cast<size_t>(id % 4000)]);
            model[id] = &values[static_cast<size_t>(id % 4000)];
        } else {
            auto it = model.begin();
            std::advance(it, rnd.Range(0, static_cast<int>(model.size())));
            EXPECT_TRUE(map.Erase(it->first));
            model.erase(it);
        }
    }
    EXPECT_EQ(map.Size(), model.size());
    for (int id = 1; id < next; ++id) {
        auto it = model.find(id);
        EXPECT_EQ(map.Find(id), it == model.end() ? nullptr : it->second) << id;
    }
    EXPECT_FALSE(map.Erase(next + 5));
    map.Clear();
    EXPECT_EQ(map.Find(1), nullptr);
}

class MapRegionTest : public MatchFixture {
protected:
    // Every registered id sits in exactly the cells its entity lists, in both kinds.
    void ExpectConsistent(const std::vector<Food*>& foods, const std::vector<SnakeNode*>& segs) {
        // Cells per id, gathered from the lists: [0] for food, [1] for snake segments. The scan
        // goes row by row like GetCoverRegion, so the vectors can be compared directly, and an id
        // listed twice in a cell makes its vector too long.
        std::map<int, Cells> fromCells[2];
        for (int row = 0; row < region->Rows(); ++row)
            for (int col = 0; col < region->Cols(); ++col) {
                for (int id : Ids(region->GetFoodsInRegion(row, col))) fromCells[0][id].push_back({col, row});
                for (int id : Ids(region->GetSnakeNodesInRegion(row, col))) fromCells[1][id].push_back({col, row});
            }
        auto check = [&](RegionEntity& e, int kind) {
            Cells expected;
            // Expected cells come from where the entity is now, so a moved one must be refreshed
            // before this is called.
            const glm::vec3 p = e.GetPosition();
            MapRegion::GetCoverRegion({p.x, p.y}, e.GetRadius(), expected);
            EXPECT_EQ(region->GetEntityRegion(e.EntityId()), expected);
            Cells listed = fromCells[kind][e.EntityId()];
            EXPECT_EQ(listed, expected) << "id " << e.EntityId();
            // What has been matched is taken out, leaving stray ids for the last check.
            fromCells[kind].erase(e.EntityId());
        };
        for (Food* f : foods) {
            EXPECT_EQ(region->foodMap.Find(f->EntityId()), f);
            check(*f, 0);
        }
        for (SnakeNode* s : segs) {
            EXPECT_EQ(region->snakeMap.Find(s->EntityId()), s);
            check(*s, 1);
        }
        EXPECT_TRUE(fromCells[0].empty() && fromCells[1].empty()) << "ids listed in cells but not registered";
    }
};

TEST_F(MapRegionTest, InitBuildsNamedCellsCentredOnTheLattice) {
    ASSERT_EQ(region->items.size(), 11u);
    ASSERT_EQ(region->items[3].size(), 11u);
    // items is indexed by column and then row, and a centre lies at (index - 5) * 10: column 3
    // gives -20, row 7 gives 20.
    engine::Node& cell = region->items[3][7]->GetNode();
    EXPECT_EQ(cell.Name(), "3-7");
    EXPECT_EQ(cell.Position(), glm::vec3(-20, 20, 0));
    EXPECT_EQ(region->items[5][5]->GetNode().Position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(region->Rows(), 11);
    EXPECT_EQ(region->Cols(), 11);
}

TEST_F(MapRegionTest, IndexStaysConsistentThroughMovesRefreshesAndRemovals) {
    engine::Random rnd(11);
    std::vector<Food*> foods;
    for (int i = 0; i < 60; ++i)
        foods.push_back(PlaceFood(FoodId::Cake, {rnd.Range(-54.0f, 54.0f), rnd.Range(-54.0f, 54.0f)}));
    std::vector<SnakeNode*> segs;
    for (int i = 0; i < 4; ++i) {
        SnakeObj* s = MakeSnake({rnd.Range(-40.0f, 40.0f), rnd.Range(-40.0f, 40.0f)});
        for (int k = 0; k < s->SegmentCount(); ++k) segs.push_back(s->Segment(k));
    }
    ExpectConsistent(foods, segs);

    // Targets reach 60 while the border is at 55, so some segments may end up in no cell.
    for (SnakeNode* seg : segs) {
        seg->obj->PlaceSegment(static_cast<int>(seg->Index()), {rnd.Range(-60.0f, 60.0f), rnd.Range(-60.0f, 60.0f), 0.0f});
        region->RefreshNodeRegion(MapRegionType::REGION_TYPE_SNAKE, *seg);
    }
    for (int i = 0; i < 30; ++i) {
        region->RemoveNodeFromRegion(MapRegionType::REGION_TYPE_FOOD, *foods.back());
        region->foodMap.Erase(foods.back()->EntityId());
        EXPECT_TRUE(region->GetEntityRegion(foods.back()->EntityId()).empty());
        foods.pop_back();
    }
    ExpectConsistent(foods, segs);

    // A refresh without a move keeps the same cells, and the segment's entries where they are.
    const Cells before = region->GetEntityRegion(segs[0]->EntityId());
    // back() on an empty list is undefined, and a segment moved past the border would have none.
    ASSERT_FALSE(before.empty());
    const glm::ivec2 c = before.back();
    const std::vector<int> listed = Ids(region->GetSnakeNodesInRegion(c.y, c.x));
    const auto at = std::find(listed.begin(), listed.end(), segs[0]->EntityId()) - listed.begin();
    ASSERT_LT(at, static_cast<std::ptrdiff_t>(listed.size()));
    const SpatialGrid::Entry* entry = &region->GetSnakeNodesInRegion(c.y, c.x)[static_cast<size_t>(at)];
    region->RefreshNodeRegion(MapRegionType::REGION_TYPE_SNAKE, *segs[0]);
    EXPECT_EQ(region->GetEntityRegion(segs[0]->EntityId()), before);
    EXPECT_EQ(Ids(region->GetSnakeNodesInRegion(c.y, c.x)), listed);
    EXPECT_EQ(&region->GetSnakeNodesInRegion(c.y, c.x)[static_cast<size_t>(at)], entry);
}

// A refresh leaves the lists alone while the entity stays well inside its block; wherever it
// goes, it ends up registered in exactly the cells the cover rule gives.
// Renumbering the slots moves the records, not what they say: the same cells, ids and
// placements, each cell's slot list naming the new slots, no slot left unused; a snake that
// remembered its segments' old slots steps on with the new ones.
TEST_F(MapRegionTest, RenumberedSlotsKeepEveryPlacementAndCellEntry) {
    engine::Random rnd(5);
    std::vector<Food*> foods;
    for (int i = 0; i < 60; ++i)
        foods.push_back(PlaceFood(FoodId::Cake, {rnd.Range(-54.0f, 54.0f), rnd.Range(-54.0f, 54.0f)}));
    std::vector<SnakeObj*> snakes;
    std::vector<SnakeNode*> segs;
    for (int i = 0; i < 3; ++i) {
        SnakeObj* s = MakeSnake({rnd.Range(-40.0f, 40.0f), rnd.Range(-40.0f, 40.0f)});
        s->TurnDir(90.0f);
        s->SnakeObjUpdate(); // its body notes the slots it has now
        snakes.push_back(s);
        for (int k = 0; k < s->SegmentCount(); ++k) segs.push_back(s->Segment(k));
    }
    for (int i = 0; i < 30; ++i) { // every other item goes: holes all through the slots
        Food* f = foods[static_cast<size_t>(i)];
        region->RemoveNodeFromRegion(MapRegionType::REGION_TYPE_FOOD, *f);
        region->foodMap.Erase(f->EntityId());
        // Erasing at a rising index skips one each time: i = 0 takes the first item, i = 1 the
        // third, i = 29 the 59th of the 60.
        foods.erase(foods.begin() + i);
    }
    std::vector<RegionEntity*> live(foods.begin(), foods.end());
    live.insert(live.end(), segs.begin(), segs.end());
    struct Seen {
        glm::vec2 pos;
        float radius;
        const void* owner;
    };
    // Values are copied in the order of live, so before[i] can be held against live[i] once the
    // records have moved.
    std::vector<Seen> before;
    for (RegionEntity* e : live) {
        const std::optional<SpatialGrid::Placement> p = region->Grid().PlacementOf(*e);
        ASSERT_TRUE(p);
        before.push_back({p->pos, p->radius, p->owner});
    }
    auto cellIds = [&] {
        std::vector<std::vector<int>> all;
        for (int row = 0; row < region->Rows(); ++row)
            for (int col = 0; col < region->Cols(); ++col) {
                all.push_back(Ids(region->GetFoodsInRegion(row, col)));
                all.push_back(Ids(region->GetSnakeNodesInRegion(row, col)));
            }
        return all;
    };
    const auto idsBefore = cellIds();

    region->CompactSlots();

    EXPECT_EQ(cellIds(), idsBefore);
    std::vector<int> slots;
    for (size_t i = 0; i < live.size(); ++i) {
        const std::optional<SpatialGrid::Placement> p = region->Grid().PlacementOf(*live[i]);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->pos, before[i].pos);
        EXPECT_EQ(p->radius, before[i].radius);
        EXPECT_EQ(p->owner, before[i].owner);
        slots.push_back(region->Grid().SlotOf(*live[i]));
    }
    // Sorted, the slots must read 0, 1, 2 and so on, which rules out both gaps and two entities
    // sharing a slot.
    std::sort(slots.begin(), slots.end());
    for (size_t i = 0; i < slots.size(); ++i) ASSERT_EQ(slots[i], static_cast<int>(i)) << "dense from 0";
    for (int row = 0; row < region->Rows(); ++row)
        for (int col = 0; col < region->Cols(); ++col) {
            // An entry carries a slot next to its id; looking the entity up by id shows whether
            // the entry was renumbered with it.
            for (const SpatialGrid::Entry& e : region->GetSnakeNodesInRegion(row, col))
                EXPECT_EQ(e.slot, region->Grid().SlotOf(*region->snakeMap.Find(e.id)));
            for (const SpatialGrid::Entry& e : region->GetFoodsInRegion(row, col))
                EXPECT_EQ(e.slot, region->Grid().SlotOf(*region->foodMap.Find(e.id)));
        }

    // Stepping comes after the renumbering so that a snake still using a slot noted before it
    // would write into another entity's record and fail the comparison below.
    for (SnakeObj* s : snakes)
        for (int k = 0; k < 20; ++k) s->SnakeObjUpdate();
    for (SnakeNode* seg : segs) {
        const std::optional<SpatialGrid::Placement> p = region->Grid().PlacementOf(*seg);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->pos, glm::vec2(seg->GetPosition())) << "the records the walk writes are the segments' own";
    }
    ExpectConsistent(foods, segs);
    const int next = static_cast<int>(live.size());
    Food* added = PlaceFood(FoodId::Cake, {1.0f, 1.0f});
    EXPECT_EQ(region->Grid().SlotOf(*added), next) << "no free slot is left to reuse";
}

TEST_F(MapRegionTest, RefreshAlwaysEndsInTheCoverBlock) {
    Food* food = PlaceFood(FoodId::Cake, {0.0f, 0.0f});
    const int id = food->EntityId();
    engine::Random rnd(5);
    glm::vec2 at{0.0f, 0.0f};
    const float edges[] = {-55.0f, -45.0f, -5.0f, 5.0f, 15.0f, 45.0f, 55.0f};
    for (int i = 0; i < 20000; ++i) {
        if (i % 400 == 0) at = {edges[rnd.Range(0, 7)], edges[rnd.Range(0, 7)]}; // jump next to an edge
        // Steps of at most 0.05 per axis keep many refreshes within the same block, while the
        // jumps every 400 steps and the changing radius force others to alter it.
        at += glm::vec2(rnd.Range(-0.05f, 0.05f), rnd.Range(-0.05f, 0.05f));
        const float r = i % 7 == 0 ? 0.0f : rnd.Range(0.3f, 1.6f);
        region->RefreshNodeRegion(MapRegionType::REGION_TYPE_FOOD, *food, at, r);
        Cells expected;
        MapRegion::GetCoverRegion(at, r, expected);
        ASSERT_EQ(region->GetEntityRegion(id), expected) << "step " << i << " at " << at.x << "," << at.y << " r " << r;
        for (const glm::ivec2& c : expected) {
            const std::vector<int> ids = Ids(region->GetFoodsInRegion(c.y, c.x));
            ASSERT_EQ(std::count(ids.begin(), ids.end(), id), 1) << "step " << i;
        }
    }
}

TEST_F(MapRegionTest, EntityOutsideTheBorderIsRegisteredInNoCell) {
    Food* f = PlaceFood(FoodId::Cake, {0, 0});
    // With the west bound far beyond 55 the block is empty, yet the entity keeps its registration
    // and its place in foodMap. An empty cell list thus does not mean that an id is unregistered.
    f->GetNode().SetPosition({70, 0, 0});
    region->RefreshNodeRegion(MapRegionType::REGION_TYPE_FOOD, *f);
    EXPECT_TRUE(region->IsRegistered(f->EntityId()));
    EXPECT_TRUE(region->GetEntityRegion(f->EntityId()).empty());
    EXPECT_EQ(region->foodMap.Find(f->EntityId()), f);
}

TEST_F(MapRegionTest, CellListOperationsIgnoreBadKindsAndIndexes) {
    // The arguments after the id are row and column. Duplicates are kept, so the list is 5, 6, 5
    // before the removal and 6, 5 after; filling the gap with the last entry would give 5, 6
    // instead.
    region->AddNodeInRegion(MapRegionType::REGION_TYPE_FOOD, 5, 2, 3);
    region->AddNodeInRegion(MapRegionType::REGION_TYPE_FOOD, 6, 2, 3);
    region->AddNodeInRegion(MapRegionType::REGION_TYPE_FOOD, 5, 2, 3);
    // A kind outside the enum and a row of 40 in a grid of 11 leave the lists as they are.
    region->AddNodeInRegion(static_cast<MapRegionType>(7), 9, 2, 3);
    region->AddNodeInRegion(MapRegionType::REGION_TYPE_FOOD, 9, 40, 3);
    region->RemoveNodeInRegion(MapRegionType::REGION_TYPE_FOOD, 5, 2, 3);
    EXPECT_EQ(Ids(region->GetFoodsInRegion(2, 3)), (std::vector<int>{6, 5})) << "the first occurrence goes";
    EXPECT_TRUE(region->GetSnakeNodesInRegion(2, 3).empty());
    EXPECT_TRUE(region->GetEntityRegion(12345).empty());
}

TEST_F(MapRegionTest, ResetEmptiesTheIndexButNotTheIdCounter) {
    Food* f = PlaceFood(FoodId::Cake, {1, 1});
    SnakeObj* s = MakeSnake({10, 10});
    const int highest = s->Segment(8)->EntityId();
    region->EntityReset();
    for (int row = 0; row < region->Rows(); ++row)
        for (int col = 0; col < region->Cols(); ++col) {
            EXPECT_TRUE(region->GetFoodsInRegion(row, col).empty());
            EXPECT_TRUE(region->GetSnakeNodesInRegion(row, col).empty());
        }
    EXPECT_EQ(region->foodMap.Size(), 0u);
    EXPECT_EQ(region->snakeMap.Size(), 0u);
    EXPECT_TRUE(region->GetEntityRegion(f->EntityId()).empty());
    EXPECT_EQ(region->items.size(), 11u);
    // If ids started over after a reset, one remembered from before it could name a new entity.
    Food* g = PlaceFood(FoodId::Cake, {1, 1});
    EXPECT_GT(g->EntityId(), highest);
}
