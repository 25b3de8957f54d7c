#include "arena/SpatialGrid.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

using namespace Arvella;

namespace {

struct Item final : SpatialItem {
    glm::vec2 pos{0.0f};
    float radius = 0.5f;
    int id = 0;
    int kind = 0;
    mutable int located = 0;
    void Locate(glm::vec2& p, float& r) const override {
        ++located;
        p = pos;
        r = radius;
    }
    const void* owner = nullptr; // none: the item owns itself
    const void* PlacementOwner() const override { return owner ? owner : this; }
};

using Block = SpatialGrid::Block;

// 7 columns by 5 rows of 10, a bound b in cell floor(3 + b / 10).
const SpatialGrid::Layout kLayout{7, 5, 10.0f, 3.0f};

std::vector<int> Ids(const SpatialGrid::Entries& entries) {
    std::vector<int> ids;
    for (const SpatialGrid::Entry& e : entries) ids.push_back(e.id);
    return ids;
}

bool InBlock(const Block& b, int row, int col) { return row >= b.rowMin && row <= b.rowMax && col >= b.colMin && col <= b.colMax; }

} // namespace

TEST(SpatialGrid, CoverClampsColumnsAndRowsToTheirOwnCounts) {
    struct Case {
        glm::vec2 at;
        float r;
        Block expected;
    };
    const Case cases[] = {
        {{5, 5}, 0.5f, {3, 3, 3, 3}},
        {{-1, 5}, 1.0f, {2, 3, 3, 3}},     // the east bound is exactly 0: boundaries belong to the higher cell
        {{38, 18}, 5.0f, {6, 6, 4, 4}},    // clamped to the last column and the last row
        {{5, 25}, 2.0f, {3, 3, 5, 4}},     // above the last row: no cell
        {{-100, 0}, 200.0f, {0, 6, 0, 4}}, // wider than the grid
    };
    for (const Case& c : cases) {
        const Block got = SpatialGrid::CoverOf(kLayout, c.at, c.r);
        EXPECT_TRUE(got.colMin == c.expected.colMin && got.colMax == c.expected.colMax && got.rowMin == c.expected.rowMin &&
                    got.rowMax == c.expected.rowMax)
            << c.at.x << "," << c.at.y << " r " << c.r << ": " << got.colMin << ".." << got.colMax << " x " << got.rowMin << ".." << got.rowMax;
        EXPECT_EQ(got.Empty(), c.expected.Empty());
    }
    std::vector<glm::ivec2> cells{{9, 9}};
    SpatialGrid::AppendCells({2, 3, 0, 1}, cells);
    EXPECT_EQ(cells, (std::vector<glm::ivec2>{{9, 9}, {2, 0}, {3, 0}, {2, 1}, {3, 1}})) << "appended row by row from the south";
}

// Registrations, moves, notes, silent moves, hand-made entries and renumbering in random
// order: the cells list exactly the ids that plain id lists would (first occurrence removed),
// and every entry's slot is its own item's, in whose block it lies, and reads as where the item
// stands.
TEST(SpatialGrid, ChurnAgreesWithPlainIdListsAndKeepsEntrySlotsTrue) {
    SpatialGrid grid;
    grid.Build(kLayout, {4, 4});
    engine::Random rnd(17);
    std::vector<Item> items(40);
    std::map<const Item*, Block> registered; // the block the lists say each item covers
    std::map<std::pair<int, int>, std::vector<int>> model; // (kind, cell) -> ids
    auto list = [&](int kind, int row, int col) -> std::vector<int>& { return model[{kind, row * kLayout.cols + col}]; };
    auto removeFirst = [](std::vector<int>& ids, int id) {
        if (auto it = std::find(ids.begin(), ids.end(), id); it != ids.end()) ids.erase(it);
    };
    auto forBlock = [](const Block& b, auto&& f) {
        for (int row = b.rowMin; row <= b.rowMax; ++row)
            for (int col = b.colMin; col <= b.colMax; ++col) f(row, col);
    };
    auto somewhere = [&] { return glm::vec2(rnd.Range(-35.0f, 45.0f), rnd.Range(-35.0f, 25.0f)); };
    int nextId = 1;
    std::vector<int> hints(items.size(), -1);

    for (int step = 0; step < 6000; ++step) {
        const auto k = static_cast<size_t>(rnd.Range(0, static_cast<int>(items.size())));
        Item& it = items[k];
        const bool held = registered.count(&it) > 0;
        const int op = rnd.Range(0, 10);
        if (!held || op == 0) { // (re)registered under a new id
            if (held) {
                forBlock(registered[&it], [&](int row, int col) { removeFirst(list(it.kind, row, col), it.id); });
            }
            it.kind = rnd.Range(0, 2);
            it.id = nextId++;
            it.pos = somewhere();
            it.radius = rnd.Range(0.0f, 6.0f);
            const Block b = grid.Add(it.kind, it.id, it, it.pos, it.radius);
            registered[&it] = b;
            forBlock(b, [&](int row, int col) { list(it.kind, row, col).push_back(it.id); });
        } else if (op == 1) {
            grid.Remove(it);
            forBlock(registered[&it], [&](int row, int col) { removeFirst(list(it.kind, row, col), it.id); });
            registered.erase(&it);
        } else if (op <= 5) { // a step: noted, then re-registered when it may have left its block
            it.pos += glm::vec2(rnd.Range(-1.5f, 1.5f), rnd.Range(-1.5f, 1.5f));
            if (grid.Note(it, hints[k], it.pos, it.radius)) {
                const Block cover = grid.CoverOf(it.pos, it.radius);
                ASSERT_TRUE(cover == registered[&it]) << "a note that says it stays must stay, step " << step;
            } else if (rnd.Range(0, 4) != 0) {
                const Block cover = grid.CoverOf(it.pos, it.radius);
                const bool changed = grid.Move(it, it.pos, it.radius);
                ASSERT_EQ(changed, !(cover == registered[&it])) << step;
                if (changed) {
                    forBlock(registered[&it], [&](int row, int col) { removeFirst(list(it.kind, row, col), it.id); });
                    forBlock(cover, [&](int row, int col) { list(it.kind, row, col).push_back(it.id); });
                    registered[&it] = cover;
                }
            }
        } else if (op == 6) { // moved without a note
            it.pos += glm::vec2(rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f));
            it.radius = rnd.Range(0.0f, 6.0f);
            grid.MarkStale(it);
        } else if (op == 7) { // an entry by hand, of this item's id or of none
            const int row = rnd.Range(0, kLayout.rows), col = rnd.Range(0, kLayout.cols);
            const int id = rnd.Range(0, 2) == 0 ? it.id : 100000 + step;
            grid.AddEntry(it.kind, id, id == it.id ? &it : nullptr, row, col);
            list(it.kind, row, col).push_back(id);
        } else if (op == 8) {
            const int row = rnd.Range(0, kLayout.rows), col = rnd.Range(0, kLayout.cols);
            grid.RemoveEntry(it.kind, it.id, row, col);
            removeFirst(list(it.kind, row, col), it.id);
        } else if (rnd.Range(0, 30) == 0) { // renumbering moves the records, not what they say
            std::map<const Item*, std::pair<SpatialGrid::Placement, Block>> before;
            for (const auto& [item, block] : registered) before[item] = {*grid.PlacementOf(*item), *grid.BlockOf(*item)};
            grid.Compact();
            std::vector<bool> taken(registered.size(), false);
            for (const auto& [item, was] : before) {
                const int slot = grid.SlotOf(*item);
                ASSERT_TRUE(slot >= 0 && static_cast<size_t>(slot) < taken.size() && !taken[static_cast<size_t>(slot)]) << "dense slots, step " << step;
                taken[static_cast<size_t>(slot)] = true;
                const SpatialGrid::Placement p = *grid.PlacementOf(*item);
                ASSERT_TRUE(p.pos == was.first.pos && p.radius == was.first.radius && p.current == was.first.current && p.owner == was.first.owner)
                    << "step " << step;
                ASSERT_TRUE(*grid.BlockOf(*item) == was.second) << "step " << step;
            }
        }

        if (step % 50 != 0) continue;
        for (int kind = 0; kind < SpatialGrid::Kinds; ++kind)
            for (int row = 0; row < kLayout.rows; ++row)
                for (int col = 0; col < kLayout.cols; ++col) {
                    ASSERT_EQ(Ids(grid.Cell(kind, row, col)), list(kind, row, col)) << "kind " << kind << " cell " << col << "," << row << " step " << step;
                    for (const SpatialGrid::Entry& e : grid.Cell(kind, row, col)) {
                        if (e.slot < 0) {
                            ASSERT_EQ(e.owner, nullptr) << "no slot, no owner to pass over it by";
                            continue;
                        }
                        const SpatialGrid::Placement* p = grid.Current(e.slot);
                        ASSERT_NE(p, nullptr) << "an entry's slot has an item, step " << step;
                        ASSERT_TRUE(p->current);
                        ASSERT_EQ(e.owner, p->owner) << "the entry carries its slot's owner";
                        const auto owner = std::find_if(items.begin(), items.end(), [&](const Item& i) { return &i == p->owner; });
                        ASSERT_NE(owner, items.end());
                        ASSERT_EQ(e.id, owner->id);
                        ASSERT_EQ(e.slot, grid.SlotOf(*owner));
                        ASSERT_EQ(p->pos, owner->pos) << "step " << step;
                        ASSERT_EQ(p->radius, owner->radius);
                        ASSERT_TRUE(InBlock(*grid.BlockOf(*owner), row, col)) << "an entry with a slot lies in its item's block";
                    }
                }
    }
}

// A moved item's slot is taken again from it when next read, once; a note makes it current
// without asking it; a forgotten item's slot reads as nothing.
TEST(SpatialGrid, StaleSlotsAreTakenAgainWhenRead) {
    SpatialGrid grid;
    grid.Build(kLayout, {4, 4});
    Item a;
    a.pos = {0.0f, 0.0f};
    a.radius = 1.0f; // columns 2-3, rows 2-3
    const Block b = grid.Add(1, 7, a, a.pos, a.radius);
    ASSERT_EQ(b.Cells(), 4);
    const int slot = grid.Cell(1, 2, 2)[0].slot;
    ASSERT_EQ(slot, grid.SlotOf(a));
    EXPECT_EQ(grid.Cell(1, 3, 3)[0].slot, slot);
    a.pos = {0.5f, 0.25f};
    grid.MarkStale(a);
    EXPECT_FALSE(grid.PlacementOf(a)->current);
    EXPECT_EQ(grid.Current(slot)->pos, a.pos);
    EXPECT_EQ(a.located, 1);
    EXPECT_EQ(grid.Current(slot)->pos, a.pos);
    EXPECT_EQ(grid.CurrentOf(a)->radius, a.radius);
    EXPECT_EQ(a.located, 1) << "a current slot is not taken again";

    int hint = -1;
    a.pos = {0.75f, 0.5f};
    EXPECT_TRUE(grid.Note(a, hint, a.pos, a.radius));
    EXPECT_EQ(hint, slot);
    EXPECT_EQ(grid.Current(slot)->pos, a.pos);
    EXPECT_EQ(a.located, 1);
    EXPECT_FALSE(grid.Note(a, hint, {4.5f, 0.5f}, a.radius)) << "its west bound is in column 3 now";

    Item other;
    grid.Add(1, 8, other, {0.0f, 0.0f}, 0.5f);
    EXPECT_EQ(grid.Cell(1, 2, 2)[0].owner, &a);
    grid.Forget(a);
    EXPECT_FALSE(grid.Holds(a));
    EXPECT_EQ(grid.Cell(1, 2, 2)[0].slot, slot) << "still listed";
    EXPECT_EQ(grid.Current(slot), nullptr) << "no item to read";
    EXPECT_EQ(grid.Cell(1, 3, 3)[0].owner, nullptr) << "nor an owner to pass over it by";
    EXPECT_EQ(grid.Current(-1), nullptr);
    grid.Compact();
    EXPECT_EQ(grid.Cell(1, 2, 2)[0].slot, -1) << "its slot went with the renumbering";
    EXPECT_EQ(grid.SlotOf(other), 0);
    EXPECT_EQ(Ids(grid.Cell(1, 3, 3)), (std::vector<int>{7, 8}));
}

// An entry made by hand names the item's slot only inside its block, and none names a slot
// once the item left it (the slot may soon be another item's).
TEST(SpatialGrid, HandMadeEntriesNeverKeepAFreedSlot) {
    SpatialGrid grid;
    grid.Build(kLayout, {4, 4});
    Item a, b;
    grid.Add(0, 1, a, {5, 5}, 0.5f); // cell (3, 3)
    const int slot = grid.SlotOf(a);
    grid.AddEntry(0, 1, &a, 3, 3);
    grid.AddEntry(0, 1, &a, 0, 0);
    grid.AddEntry(1, 1, &a, 3, 3);
    EXPECT_EQ(grid.Cell(0, 3, 3)[1].slot, slot) << "inside its block";
    EXPECT_EQ(grid.Cell(0, 0, 0)[0].slot, -1) << "outside its block";
    EXPECT_EQ(grid.Cell(1, 3, 3)[0].slot, -1) << "another kind";
    EXPECT_EQ(grid.Cell(0, 3, 3)[1].owner, &a) << "with the slot, its owner";
    EXPECT_EQ(grid.Cell(0, 0, 0)[0].owner, nullptr);
    a.owner = &b;
    grid.NoteOwner(a);
    EXPECT_EQ(grid.Cell(0, 3, 3)[0].owner, &b) << "a new owner reaches every entry of the slot";
    EXPECT_EQ(grid.Cell(0, 3, 3)[1].owner, &b);
    EXPECT_EQ(grid.PlacementOf(a)->owner, &b);
    grid.Remove(a);
    grid.Add(0, 2, b, {5, 5}, 0.5f);
    ASSERT_EQ(grid.SlotOf(b), slot) << "the freed slot is taken again";
    EXPECT_EQ(Ids(grid.Cell(0, 3, 3)), (std::vector<int>{1, 2}));
    EXPECT_EQ(grid.Cell(0, 3, 3)[0].slot, -1) << "the entry left behind lost the slot";
    EXPECT_EQ(grid.Cell(0, 3, 3)[0].owner, nullptr) << "and the owner";
    EXPECT_EQ(grid.Cell(0, 3, 3)[1].slot, slot);
    EXPECT_EQ(grid.Cell(0, 3, 3)[1].owner, &b);
}

// Renumbering gives slots in the order the cells list the items (segments before food in a
// cell), keeps every entry and placement, and a remembered slot is renewed on the next note.
TEST(SpatialGrid, CompactNumbersSlotsInCellOrder) {
    SpatialGrid grid;
    grid.Build(kLayout, {4, 4});
    std::vector<Item> items(6);
    const glm::vec2 at[] = {{35, 15}, {-25, -25}, {5, 5}, {-25, -25}, {35, 15}, {5, 5}};
    const int kinds[] = {0, 0, 0, 1, 0, 1};
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].pos = at[i];
        items[i].radius = 0.5f;
        items[i].kind = kinds[i];
        grid.Add(items[i].kind, static_cast<int>(i) + 1, items[i], at[i], 0.5f);
    }
    grid.Remove(items[2]);
    int remembered = grid.SlotOf(items[5]);
    grid.Compact();
    // Cell (0, 0) lists 4 (kind 1) and 2 (kind 0); (3, 3) lists 6; (6, 4) lists 1 and 5.
    const int expected[] = {3, 1, -1, 0, 4, 2};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(grid.SlotOf(items[i]), expected[i]) << i;
    EXPECT_EQ(grid.PlacementOf(items[4])->pos, glm::vec2(35, 15));
    EXPECT_EQ(Ids(grid.Cell(0, 4, 6)), (std::vector<int>{1, 5}));
    EXPECT_EQ(grid.Cell(0, 4, 6)[1].slot, 4);
    items[5].pos = {5.5f, 5.0f};
    EXPECT_TRUE(grid.Note(items[5], remembered, items[5].pos, 0.5f));
    EXPECT_EQ(remembered, 2);
    EXPECT_EQ(grid.Current(grid.Cell(1, 3, 3)[0].slot)->pos, items[5].pos);
    Item late;
    grid.Add(0, 7, late, {5, 5}, 0.5f);
    EXPECT_EQ(grid.SlotOf(late), 5) << "the dropped slot went: the next one follows the five kept";
}

// A note says the item stays in its block only when the cover rule gives that block again, at
// the cells' edges, the grid's border and beyond, and it says so where the item was put.
TEST(SpatialGrid, NoteSaysStaysOnlyWhenTheCoverIsTheSame) {
    SpatialGrid grid;
    grid.Build(kLayout, {4, 4});
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> xs{nan, inf, -inf, 1.0e7f, -1.0e7f};
    for (float v = -45.0f; v <= 55.0f; v += 2.5f) xs.insert(xs.end(), {v, std::nextafter(v, -100.0f), std::nextafter(v, 100.0f)});
    const glm::vec2 homes[] = {{5, 5}, {-29, -29}, {39, 19}, {-1, 5}, {5, 40}};
    int checked = 0;
    for (const glm::vec2 home : homes)
        for (float r : {0.0f, 0.5f, 2.5f, 61.5f}) { // (61.5: the whole grid)
            Item it;
            const Block block = grid.Add(0, 1, it, home, r);
            int at = -1;
            EXPECT_EQ(grid.Note(it, at, home, r), !block.Empty()) << home.x << "," << home.y << " r " << r;
            for (float x : xs)
                for (float y : {home.y, home.y + 2.5f, 24.9f, -30.0f, nan}) {
                    int slot = -1;
                    const bool stays = grid.Note(it, slot, {x, y}, r);
                    const bool same = grid.CoverOf({x, y}, r) == block;
                    ASSERT_TRUE(!stays || same) << x << "," << y << " r " << r << " from " << home.x << "," << home.y;
                    ++checked;
                }
            grid.Remove(it);
        }
    EXPECT_GT(checked, 5000);
}
