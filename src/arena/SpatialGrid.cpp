#include "arena/SpatialGrid.h"

#include "engine/core/Intrinsics.h"

#include <climits>

namespace Arvella {

SpatialGrid::Block SpatialGrid::CoverOf(const Layout& layout, glm::vec2 pos, float radius) {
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

void SpatialGrid::AppendCells(const Block& b, std::vector<glm::ivec2>& cells) {
    for (int row = b.rowMin; row <= b.rowMax; ++row)
        for (int col = b.colMin; col <= b.colMax; ++col) cells.emplace_back(col, row);
}

void SpatialGrid::Build(const Layout& layout, size_t room) {
    _layout = layout;
    const auto count = static_cast<size_t>(std::max(0, layout.cols) * std::max(0, layout.rows));
    for (std::vector<List>& lists : _lists) {
        lists.clear();
        lists.resize(count);
        for (List& list : lists) list.entries.reserve(room);
    }
    _slots.clear();
    _free.clear();
}

bool SpatialGrid::StaysInBlock(const Block& b, glm::vec2 pos, float radius) const {
    // CoverOf floors offset + bound / d, then clamps the low bound's cell up to the first and
    // the high bound's down to the last: a bound gives cell c while offset + bound / d lies in
    // [c, c + 1), the low bound also anywhere below that when c is the first cell, the high
    // bound anywhere above when c is the last. The margin (a thousandth of a cell) is far above
    // the rounding of the division and the sum, so inside these bounds the floors are sure.
    if (b.Empty()) return false;
    using engine::simd::Float4;
    using engine::simd::Int4;
    const float r = _layout.coverOffset, d = _layout.cellSize, margin = d * 0.001f;
    const Int4 c{b.colMin, b.colMax, b.rowMin, b.rowMax};
    const Float4 from = (engine::simd::ToFloat(c) - r) * d + margin;
    const Float4 below = (engine::simd::ToFloat(c + 1) - r) * d - margin;
    const Int4 openLow = c <= Int4{0, INT_MIN, 0, INT_MIN};
    const Int4 openHigh = c >= Int4{INT_MAX, _layout.cols - 1, INT_MAX, _layout.rows - 1};
    const Int4 far = engine::simd::AsInt(Float4{1.0e30f, 1.0e30f, 1.0e30f, 1.0e30f});
    const Float4 low = engine::simd::AsFloat((engine::simd::AsInt(from) & ~openLow) | ((far ^ INT_MIN) & openLow));
    const Float4 high = engine::simd::AsFloat((engine::simd::AsInt(below) & ~openHigh) | (far & openHigh));
    const Float4 bounds = Float4{pos.x, pos.x, pos.y, pos.y} + Float4{-radius, radius, -radius, radius};
    return engine::simd::All((Int4)(bounds >= low) & (Int4)(bounds <= high));
}

// ---------------------------------------------------------------- registered items

int SpatialGrid::TakeSlot(SpatialItem& item) {
    int s;
    if (!_free.empty()) {
        s = _free.back();
        _free.pop_back();
        _slots[static_cast<size_t>(s)] = Slot{};
    } else {
        s = static_cast<int>(_slots.size());
        _slots.emplace_back();
    }
    _slots[static_cast<size_t>(s)].item = &item;
    item._gridSlot = s;
    return s;
}

SpatialGrid::Block SpatialGrid::Add(int kind, int id, SpatialItem& item, glm::vec2 pos, float radius, const void* owner) {
    if (kind < 0 || kind >= Kinds) return {};
    if (Holds(item)) Remove(item);
    const int s = TakeSlot(item);
    Slot& slot = _slots[static_cast<size_t>(s)];
    slot.id = id;
    slot.kind = kind;
    slot.placement = {pos, radius, true, owner};
    const Block block = CoverOf(pos, radius);
    Append(s, block);
    return block;
}

void SpatialGrid::Append(int s, const Block& block) {
    Slot& slot = _slots[static_cast<size_t>(s)];
    slot.block = block;
    const Placement& p = slot.placement;
    const Noted noted = p.fresh ? Noted::Current : Noted::Stale;
    std::vector<List>& lists = _lists[slot.kind];
    int k = 0;
    for (int row = block.rowMin; row <= block.rowMax; ++row)
        for (int col = block.colMin; col <= block.colMax; ++col, ++k) {
            List& list = lists[Index(row, col)];
            if (k < Hints) slot.hint[k] = static_cast<uint16_t>(std::min<size_t>(list.entries.size(), 0xffff));
            list.entries.push_back({p.pos, p.radius, slot.id, s, noted, p.owner});
            if (noted == Noted::Stale) ++list.stale;
        }
}

void SpatialGrid::Unlist(int s) {
    Slot& slot = _slots[static_cast<size_t>(s)];
    const Block block = slot.block;
    slot.block = Block{};
    std::vector<List>& lists = _lists[slot.kind];
    for (int row = block.rowMin; row <= block.rowMax; ++row)
        for (int col = block.colMin; col <= block.colMax; ++col) {
            List& list = lists[Index(row, col)];
            // The first entry of the id goes; an entry of this slot that stays (when a hand-made
            // one came first) no longer hears of the item.
            size_t first = list.entries.size();
            for (size_t i = 0; i < list.entries.size(); ++i) {
                Entry& e = list.entries[i];
                if (first == list.entries.size() && e.id == slot.id) first = i;
                else if (e.slot == s && e.noted != Noted::Unknown) {
                    if (e.noted == Noted::Stale) --list.stale;
                    e.noted = Noted::Unknown;
                }
            }
            if (first == list.entries.size()) continue;
            if (list.entries[first].noted == Noted::Stale) --list.stale;
            list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(first));
        }
}

void SpatialGrid::Remove(SpatialItem& item) {
    const int s = SlotOf(item);
    if (s < 0) return;
    Unlist(s);
    _slots[static_cast<size_t>(s)] = Slot{};
    _free.push_back(s);
    item._gridSlot = -1;
}

bool SpatialGrid::Move(SpatialItem& item, glm::vec2 pos, float radius) {
    const int s = SlotOf(item);
    if (s < 0) return false;
    const Block old = _slots[static_cast<size_t>(s)].block;
    if (StaysInBlock(old, pos, radius)) return false;
    const Block block = CoverOf(pos, radius);
    if (block == old) return false;
    Unlist(s);
    Append(s, block);
    return true;
}

void SpatialGrid::MarkStale(const SpatialItem& item) {
    const int s = SlotOf(item);
    if (s < 0) return;
    _slots[static_cast<size_t>(s)].placement.fresh = false;
    ForEachEntry(s, [](List& list, Entry& e) {
        if (e.noted != Noted::Current) return;
        e.noted = Noted::Stale;
        ++list.stale;
    });
}

void SpatialGrid::SetOwner(const SpatialItem& item, const void* owner) {
    const int s = SlotOf(item);
    if (s < 0) return;
    _slots[static_cast<size_t>(s)].placement.owner = owner;
    ForEachEntry(s, [owner](List&, Entry& e) { e.owner = owner; });
}

void SpatialGrid::Forget(SpatialItem& item) {
    const int s = SlotOf(item);
    if (s < 0) return;
    ForEachEntry(s, [](List& list, Entry& e) {
        if (e.noted == Noted::Stale) --list.stale;
        e.noted = Noted::Unknown;
    });
    _slots[static_cast<size_t>(s)].item = nullptr;
    item._gridSlot = -1;
}

const SpatialGrid::Placement* SpatialGrid::PlacementOf(const SpatialItem& item) const {
    const int s = SlotOf(item);
    return s >= 0 ? &_slots[static_cast<size_t>(s)].placement : nullptr;
}

const SpatialGrid::Block* SpatialGrid::BlockOf(const SpatialItem& item) const {
    const int s = SlotOf(item);
    return s >= 0 ? &_slots[static_cast<size_t>(s)].block : nullptr;
}

const SpatialGrid::Placement* SpatialGrid::CurrentOf(const SpatialItem& item) {
    const int s = SlotOf(item);
    if (s < 0) return nullptr;
    Placement& p = _slots[static_cast<size_t>(s)].placement;
    if (!p.fresh) {
        item.Locate(p.pos, p.radius);
        p.fresh = true;
    }
    return &p;
}

// ---------------------------------------------------------------- cell lists

void SpatialGrid::AddEntry(int kind, int id, const SpatialItem* item, int row, int col) {
    if (kind < 0 || kind >= Kinds || !InGrid(row, col)) return;
    _lists[kind][Index(row, col)].entries.push_back({glm::vec2(0.0f), 0.0f, id, item ? SlotOf(*item) : -1, Noted::Unknown, nullptr});
}

void SpatialGrid::RemoveEntry(int kind, int id, int row, int col) {
    if (kind < 0 || kind >= Kinds || !InGrid(row, col)) return;
    List& list = _lists[kind][Index(row, col)];
    for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
        if (it->id != id) continue;
        if (it->noted == Noted::Stale) --list.stale;
        list.entries.erase(it);
        return;
    }
}

void SpatialGrid::Freshen(List& list) {
    for (Entry& e : list.entries) {
        if (e.noted != Noted::Stale) continue;
        Slot& slot = _slots[static_cast<size_t>(e.slot)];
        Placement& p = slot.placement;
        if (!p.fresh) {
            slot.item->Locate(p.pos, p.radius);
            p.fresh = true;
        }
        e.pos = p.pos;
        e.radius = p.radius;
        e.noted = Noted::Current;
    }
    list.stale = 0;
}

void SpatialGrid::Compact() {
    const size_t count = _slots.size();
    // The spare table keeps the room of the one in use, so that renumbering allocates only
    // after the table grew.
    if (_spare.capacity() < _slots.capacity()) _spare.reserve(_slots.capacity());
    if (_remap.capacity() < _slots.capacity()) _remap.reserve(_slots.capacity());
    _remap.assign(count, -1);
    _spare.clear();
    auto place = [&](int slot) {
        if (slot < 0 || static_cast<size_t>(slot) >= count) return;
        const auto s = static_cast<size_t>(slot);
        if (_remap[s] >= 0 || !_slots[s].item) return;
        _remap[s] = static_cast<int>(_spare.size());
        _spare.push_back(_slots[s]);
    };
    const size_t cells = _lists[0].size();
    for (size_t c = 0; c < cells; ++c)
        for (int kind = Kinds - 1; kind >= 0; --kind)
            for (const Entry& e : _lists[kind][c].entries) place(e.slot);
    for (size_t s = 0; s < count; ++s) place(static_cast<int>(s));
    _slots.swap(_spare);
    for (size_t s = 0; s < _slots.size(); ++s) _slots[s].item->_gridSlot = static_cast<int>(s);
    for (std::vector<List>& lists : _lists)
        for (List& list : lists)
            for (Entry& e : list.entries) {
                e.slot = e.slot >= 0 && static_cast<size_t>(e.slot) < count ? _remap[static_cast<size_t>(e.slot)] : -1;
                if (e.slot >= 0 || e.noted == Noted::Unknown) continue;
                if (e.noted == Noted::Stale) --list.stale;
                e.noted = Noted::Unknown;
            }
    _free.clear();
}

void SpatialGrid::Clear() {
    for (std::vector<List>& lists : _lists)
        for (List& list : lists) {
            list.entries.clear();
            list.stale = 0;
        }
    // Items still holding a slot number find it no longer theirs (SlotOf checks).
    _slots.clear();
    _free.clear();
}

} // namespace Arvella
