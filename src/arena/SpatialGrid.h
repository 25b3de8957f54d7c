#pragma once
// A uniform grid of square cells over the arena, indexing circles by the cells their bounding
// squares cover, in a few kinds (food, segments). Each cell keeps one list of {id, slot} pairs
// per kind, in registration order, with the owner of each item (a query passes over its own
// items without reading further).
//
// A registered item holds a slot, one cache line: where it stands (position, radius, owner),
// the bounds that keep its block of cells, and the item. A query reads a cell's entries and
// each entry's slot instead of the item itself. The item's owner tells the grid of every move:
// Note with the new position and radius writes the slot; MarkStale says it moved otherwise,
// and the next read of the slot takes the placement from the item again.
// An entry added by hand (AddEntry) has the item's slot only when it lies in its block; an
// entry without a slot, or of an item that went away, is read from the item itself.
//
// Cells are (x, y) = (column, row), column 0 the westmost, row 0 the southmost.
#include "engine/core/HugePageAllocator.h"
#include "engine/core/Intrinsics.h"
#include "engine/core/ObjectArena.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Arvella {

// Something a grid holds: it says where it stands when the grid's note of it is stale; the
// grid keeps its slot in it.
class SpatialItem {
public:
    // World x, y and radius as they are now.
    virtual void Locate(glm::vec2& pos, float& radius) const = 0;
    // What a query may compare with before it reads the item (a segment's snake); the grid
    // keeps it in the item's entries. nullptr when there is nothing to compare.
    virtual const void* PlacementOwner() const { return nullptr; }

protected:
    ~SpatialItem() = default;

private:
    friend class SpatialGrid;
    int _gridSlot = -1;
};

class SpatialGrid {
public:
    static constexpr int Kinds = 2;

    // The cells: cols x rows squares of `cellSize`; a bound b lies in cell floor(offset + b / cellSize).
    struct Layout {
        int cols = 0, rows = 0;
        float cellSize = 10.0f;
        float coverOffset = 5.5f;
    };
    // A block of cells (empty when a min exceeds its max).
    struct Block {
        int colMin = 0, colMax = -1, rowMin = 0, rowMax = -1;
        bool Empty() const { return colMin > colMax || rowMin > rowMax; }
        int Cells() const { return Empty() ? 0 : (colMax - colMin + 1) * (rowMax - rowMin + 1); }
        bool operator==(const Block& o) const {
            return (Empty() && o.Empty()) || (colMin == o.colMin && colMax == o.colMax && rowMin == o.rowMin && rowMax == o.rowMax);
        }
    };
    // The cells the circle's bounding square covers, clamped to the layout's cells.
    static Block CoverOf(const Layout& layout, glm::vec2 pos, float radius);
    Block CoverOf(glm::vec2 pos, float radius) const { return CoverOf(_layout, pos, radius); }
    // Appends the block's cells row by row from the south, west to east.
    static void AppendCells(const Block& block, std::vector<glm::ivec2>& cells);

    // One entry of a cell list: the item's id, its slot (-1 when it has none) and, with a
    // slot, the PlacementOwner() the slot records.
    struct Entry {
        int id = 0;
        int slot = -1;
        const void* owner = nullptr;
    };
    // A cell's list: kept in the object arena, beside the items.
    using Entries = std::vector<Entry, engine::ArenaAllocator<Entry>>;

    // Where a registered item stands, as its slot records it.
    struct Placement {
        glm::vec2 pos{0.0f};
        float radius = 0.0f;
        bool current = false; // pos and radius are the item's as it stands now
        const void* owner = nullptr;
    };

    // Empty cells for `layout`, each list of kind k with room for room[k] entries.
    void Build(const Layout& layout, const std::array<size_t, Kinds>& room);
    int Rows() const { return _layout.rows; }
    int Cols() const { return _layout.cols; }
    bool InGrid(int row, int col) const { return row >= 0 && row < _layout.rows && col >= 0 && col < _layout.cols; }

    // --- registered items
    // Registers `item` as `id` of `kind` at `pos` with `radius`, in the cells it covers; the
    // block is returned. An item registered already is taken out of its cells first.
    Block Add(int kind, int id, SpatialItem& item, glm::vec2 pos, float radius);
    // Unregisters it: its id leaves each of its cells (the first entry of that id), its slot is free.
    void Remove(SpatialItem& item);
    // Re-registers a moved item when the cells it covers changed (same id, entries appended
    // where it is new); nothing for an unregistered item. True when the block changed.
    bool Move(SpatialItem& item, glm::vec2 pos, float radius);
    // The item's placement after it moved (pos and radius as they are now); nothing for an
    // unregistered item. `slot` is its slot as the caller remembers it, renewed when stale.
    // True when it surely still covers exactly its block.
    bool Note(const SpatialItem& item, int& slot, glm::vec2 pos, float radius);
    // The item moved otherwise than by a note.
    void MarkStale(const SpatialItem& item) {
        if (const int s = SlotOf(item); s >= 0) _slots[static_cast<size_t>(s)].placement.current = false;
    }
    // Its PlacementOwner() changed.
    void NoteOwner(const SpatialItem& item);
    // The item is going away while its cells may still list it: its slot stays taken, with no
    // item (until Compact or Clear).
    void Forget(SpatialItem& item);
    bool Holds(const SpatialItem& item) const { return SlotOf(item) >= 0; }
    // The item's slot, -1 when it holds none.
    int SlotOf(const SpatialItem& item) const {
        const int s = item._gridSlot;
        return s >= 0 && static_cast<size_t>(s) < _slots.size() && _slots[static_cast<size_t>(s)].item == &item ? s : -1;
    }
    // Nothing when not registered.
    std::optional<Block> BlockOf(const SpatialItem& item) const;
    // The placement its slot records, current or not; nothing when not registered.
    std::optional<Placement> PlacementOf(const SpatialItem& item) const;
    // The placement of the item in `slot` (an entry's), taken from the item first when it is
    // not current; nullptr for no slot or a slot whose item went away. The record may move
    // when items are registered: keep the values, not the pointer.
    const Placement* Current(int slot) {
        if (static_cast<size_t>(slot) >= _slots.size()) return nullptr; // -1 included
        Slot& s = _slots[static_cast<size_t>(slot)];
        if (!s.placement.current) {
            if (!s.item) return nullptr;
            s.item->Locate(s.placement.pos, s.placement.radius);
            s.placement.current = true;
        }
        return &s.placement;
    }
    // The same for a registered item; nothing when it is not.
    std::optional<Placement> CurrentOf(const SpatialItem& item) {
        const Placement* p = Current(SlotOf(item));
        return p ? std::optional<Placement>(*p) : std::nullopt;
    }

    // --- cell lists
    // Appends an entry of `id` to one cell, with `item`'s slot when it holds one and the cell
    // lies in its block; nothing for a bad kind or cell.
    void AddEntry(int kind, int id, const SpatialItem* item, int row, int col);
    // Removes the first entry of `id` from one cell; nothing for a bad kind or cell.
    void RemoveEntry(int kind, int id, int row, int col);
    // A cell's list; row and col must be valid, kind 0 or 1.
    const Entries& Cell(int kind, int row, int col) const { return _lists[kind][Index(row, col)]; }

    // Renumbers the slots densely in the order the cells list them (each cell's kinds from the
    // last to the first, cell by cell; then the rest), so that a cell's records lie side by
    // side. Slots of items that went away are dropped. Entries keep their places.
    void Compact();
    // Unregisters everything; the cells stay.
    void Clear();

private:
    // What a note and a query read, in one cache line.
    struct alignas(64) Slot {
        Placement placement;
        SpatialItem* item = nullptr; // nullptr: free or forgotten
        // (x - r, x + r, y - r, y + r) inside [stayLow, stayHigh], lane by lane, gives the
        // block again, with room to spare for rounding; outside, CoverOf decides.
        glm::vec4 stayLow{0.0f}, stayHigh{-1.0f};
    };
    static_assert(sizeof(Slot) == 64, "a slot is one cache line");
    // What registration and removal read, by the same slot.
    struct Registration {
        int id = 0;
        int16_t kind = 0;
        int16_t colMin = 0, colMax = -1, rowMin = 0, rowMax = -1; // the block
        Block GetBlock() const { return {colMin, colMax, rowMin, rowMax}; }
    };

    static bool StaysInBlock(const Slot& slot, glm::vec2 pos, float radius);
    void SetBlock(int slot, const Block& block);
    size_t Index(int row, int col) const { return static_cast<size_t>(row) * static_cast<size_t>(_layout.cols) + static_cast<size_t>(col); }
    int TakeSlot(SpatialItem& item);
    // Lists the slot's id in every cell of `block`.
    void Append(int slot, const Block& block);
    // Takes the slot's id out of its cells.
    void Unlist(int slot);
    // Gives the entries of the slot in its cells `owner`.
    void SetEntryOwners(int slot, const void* owner);

    Layout _layout;
    std::vector<Entries> _lists[Kinds]; // [row * cols + column]
    // By slot, read at scattered places: large tables are given huge pages.
    template <typename T>
    using Table = std::vector<T, engine::HugePageAllocator<T>>;
    Table<Slot> _slots;
    Table<Registration> _regs;
    std::vector<int> _free;
    // Compact's old-to-new map, kept between runs.
    std::vector<int> _remap;
};

// True when `d` is surely longer than `reach`: its squared length beats the squared reach by
// far more than the rounding of either, so glm::length(d) < reach (or <=) is false too. It
// spares the square root of the exact test for the many entries out of reach.
inline bool SurelyBeyond(glm::vec2 d, float reach) { return glm::dot(d, d) > reach * reach * 1.0001f; }

inline SpatialGrid::Block SpatialGrid::CoverOf(const Layout& layout, glm::vec2 pos, float radius) {
    // The four bounds side by side: offset + (x - radius) / d, offset + (x + radius) / d, the
    // same for y, each floored to a cell index (lane for lane the same operations as one at a
    // time), far away and non-finite bounds pinned so the int conversion is always defined;
    // the clamp to the grid follows.
    using engine::simd::Float4;
    using engine::simd::Int4;
    const float r = layout.coverOffset;
    const float d = layout.cellSize;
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
    return {std::max(0, cell[0]), std::min(layout.cols - 1, cell[1]), std::max(0, cell[2]), std::min(layout.rows - 1, cell[3])};
}

__attribute__((always_inline)) inline bool SpatialGrid::Note(const SpatialItem& item, int& slot, glm::vec2 pos, float radius) {
    const auto hinted = static_cast<size_t>(slot);
    if (slot < 0 || hinted >= _slots.size() || _slots[hinted].item != &item) {
        slot = SlotOf(item);
        if (slot < 0) return false;
    }
    Slot& s = _slots[static_cast<size_t>(slot)];
    s.placement.pos = pos;
    s.placement.radius = radius;
    s.placement.current = true;
    return StaysInBlock(s, pos, radius);
}

inline bool SpatialGrid::StaysInBlock(const Slot& s, glm::vec2 pos, float radius) {
    // The same four bounds as CoverOf's (the same float sums), against the block's, side by side.
    using engine::simd::Float4;
    using engine::simd::Int4;
    const Float4 b = Float4{pos.x, pos.x, pos.y, pos.y} + Float4{-radius, radius, -radius, radius};
    const Float4 low = engine::simd::Load4(s.stayLow), high = engine::simd::Load4(s.stayHigh);
    return engine::simd::All((Int4)(b >= low) & (Int4)(b <= high));
}

} // namespace Arvella
