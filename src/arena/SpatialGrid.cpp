#include "arena/SpatialGrid.h"

namespace Arvella {

void SpatialGrid::AppendCells(const Block& b, std::vector<glm::ivec2>& cells) {
    for (int row = b.rowMin; row <= b.rowMax; ++row)
        for (int col = b.colMin; col <= b.colMax; ++col) cells.emplace_back(col, row);
}

void SpatialGrid::Build(const Layout& layout, const std::array<size_t, Kinds>& room) {
    _layout = layout;
    const auto count = static_cast<size_t>(std::max(0, layout.cols) * std::max(0, layout.rows));
    for (int kind = 0; kind < Kinds; ++kind) {
        _lists[kind].clear();
        _lists[kind].resize(count);
        for (Entries& list : _lists[kind]) list.reserve(room[static_cast<size_t>(kind)]);
    }
    _slots.clear();
    _regs.clear();
    _free.clear();
}

// ---------------------------------------------------------------- registered items

void SpatialGrid::SetBlock(int s, const Block& block) {
    Registration& reg = _regs[static_cast<size_t>(s)];
    reg.colMin = static_cast<int16_t>(block.colMin);
    reg.colMax = static_cast<int16_t>(block.colMax);
    reg.rowMin = static_cast<int16_t>(block.rowMin);
    reg.rowMax = static_cast<int16_t>(block.rowMax);
    Slot& slot = _slots[static_cast<size_t>(s)];
    slot.stayLow = glm::vec4(0.0f);
    slot.stayHigh = glm::vec4(-1.0f); // nothing passes: an empty block is always worked out again
    if (block.Empty()) return;
    // CoverOf floors offset + bound / d, then clamps the low bound's cell up to the first and
    // the high bound's down to the last: a bound gives cell c while offset + bound / d lies in
    // [c, c + 1), the low bound also anywhere below that when c is the first cell, the high
    // bound anywhere above when c is the last. The margin (a thousandth of a cell) is far above
    // the rounding of the division and the sum, so inside these bounds the floors are sure.
    const float r = _layout.coverOffset, d = _layout.cellSize, margin = d * 0.001f;
    constexpr float far = 1.0e30f;
    auto from = [&](int cell) { return (static_cast<float>(cell) - r) * d + margin; };
    auto below = [&](int cell) { return (static_cast<float>(cell + 1) - r) * d - margin; };
    const int lastCol = _layout.cols - 1, lastRow = _layout.rows - 1;
    slot.stayLow = {block.colMin <= 0 ? -far : from(block.colMin), from(block.colMax),  //
                    block.rowMin <= 0 ? -far : from(block.rowMin), from(block.rowMax)};
    slot.stayHigh = {below(block.colMin), block.colMax >= lastCol ? far : below(block.colMax),  //
                     below(block.rowMin), block.rowMax >= lastRow ? far : below(block.rowMax)};
}

int SpatialGrid::TakeSlot(SpatialItem& item) {
    int s;
    if (!_free.empty()) {
        s = _free.back();
        _free.pop_back();
        _slots[static_cast<size_t>(s)] = Slot{};
        _regs[static_cast<size_t>(s)] = Registration{};
    } else {
        s = static_cast<int>(_slots.size());
        _slots.emplace_back();
        _regs.emplace_back();
        // Room for every slot to be free at once: freeing one never allocates.
        if (_free.capacity() < _slots.capacity()) _free.reserve(_slots.capacity());
    }
    _slots[static_cast<size_t>(s)].item = &item;
    item._gridSlot = s;
    return s;
}

SpatialGrid::Block SpatialGrid::Add(int kind, int id, SpatialItem& item, glm::vec2 pos, float radius) {
    if (kind < 0 || kind >= Kinds) return {};
    if (Holds(item)) Remove(item);
    const int s = TakeSlot(item);
    _slots[static_cast<size_t>(s)].placement = {pos, radius, true, item.PlacementOwner()};
    Registration& reg = _regs[static_cast<size_t>(s)];
    reg.id = id;
    reg.kind = static_cast<int16_t>(kind);
    const Block block = CoverOf(pos, radius);
    Append(s, block);
    return block;
}

void SpatialGrid::Append(int s, const Block& block) {
    SetBlock(s, block);
    const Registration& reg = _regs[static_cast<size_t>(s)];
    std::vector<Entries>& lists = _lists[reg.kind];
    for (int row = block.rowMin; row <= block.rowMax; ++row)
        for (int col = block.colMin; col <= block.colMax; ++col) lists[Index(row, col)].push_back({reg.id, s, _slots[static_cast<size_t>(s)].placement.owner});
}

void SpatialGrid::Unlist(int s) {
    const Registration& reg = _regs[static_cast<size_t>(s)];
    const Block block = reg.GetBlock();
    std::vector<Entries>& lists = _lists[reg.kind];
    for (int row = block.rowMin; row <= block.rowMax; ++row)
        for (int col = block.colMin; col <= block.colMax; ++col) {
            Entries& list = lists[Index(row, col)];
            // The first entry of the id goes; an entry of this slot that stays (when a hand-made
            // one came first) loses the slot, which may soon be another item's.
            size_t first = list.size();
            for (size_t i = 0; i < list.size(); ++i) {
                Entry& e = list[i];
                if (first == list.size() && e.id == reg.id) first = i;
                else if (e.slot == s) e = {e.id, -1, nullptr};
            }
            if (first < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(first));
        }
    SetBlock(s, Block{});
}

void SpatialGrid::Remove(SpatialItem& item) {
    const int s = SlotOf(item);
    if (s < 0) return;
    Unlist(s);
    _slots[static_cast<size_t>(s)] = Slot{};
    _regs[static_cast<size_t>(s)] = Registration{};
    _free.push_back(s);
    item._gridSlot = -1;
}

bool SpatialGrid::Move(SpatialItem& item, glm::vec2 pos, float radius) {
    const int s = SlotOf(item);
    if (s < 0) return false;
    if (StaysInBlock(_slots[static_cast<size_t>(s)], pos, radius)) return false;
    const Block block = CoverOf(pos, radius);
    if (block == _regs[static_cast<size_t>(s)].GetBlock()) return false;
    Unlist(s);
    Append(s, block);
    return true;
}

void SpatialGrid::NoteOwner(const SpatialItem& item) {
    const int s = SlotOf(item);
    if (s < 0) return;
    _slots[static_cast<size_t>(s)].placement.owner = item.PlacementOwner();
    SetEntryOwners(s, item.PlacementOwner());
}

void SpatialGrid::SetEntryOwners(int s, const void* owner) {
    const Registration& reg = _regs[static_cast<size_t>(s)];
    for (int row = reg.rowMin; row <= reg.rowMax; ++row)
        for (int col = reg.colMin; col <= reg.colMax; ++col)
            for (Entry& e : _lists[reg.kind][Index(row, col)])
                if (e.slot == s) e.owner = owner;
}

void SpatialGrid::Forget(SpatialItem& item) {
    const int s = SlotOf(item);
    if (s < 0) return;
    Slot& slot = _slots[static_cast<size_t>(s)];
    slot.item = nullptr;
    slot.placement.current = false; // Current asks no item for it any more
    SetEntryOwners(s, nullptr); // nor does a query pass over its entries unread
    item._gridSlot = -1;
}

std::optional<SpatialGrid::Block> SpatialGrid::BlockOf(const SpatialItem& item) const {
    const int s = SlotOf(item);
    if (s < 0) return std::nullopt;
    return _regs[static_cast<size_t>(s)].GetBlock();
}

std::optional<SpatialGrid::Placement> SpatialGrid::PlacementOf(const SpatialItem& item) const {
    const int s = SlotOf(item);
    if (s < 0) return std::nullopt;
    return _slots[static_cast<size_t>(s)].placement;
}

// ---------------------------------------------------------------- cell lists

void SpatialGrid::AddEntry(int kind, int id, const SpatialItem* item, int row, int col) {
    if (kind < 0 || kind >= Kinds || !InGrid(row, col)) return;
    int s = item ? SlotOf(*item) : -1;
    if (s >= 0) {
        // Only an entry within the block is sure to lose the slot when the item leaves.
        const Registration& reg = _regs[static_cast<size_t>(s)];
        if (reg.kind != kind || col < reg.colMin || col > reg.colMax || row < reg.rowMin || row > reg.rowMax) s = -1;
    }
    _lists[kind][Index(row, col)].push_back({id, s, s >= 0 ? _slots[static_cast<size_t>(s)].placement.owner : nullptr});
}

void SpatialGrid::RemoveEntry(int kind, int id, int row, int col) {
    if (kind < 0 || kind >= Kinds || !InGrid(row, col)) return;
    Entries& list = _lists[kind][Index(row, col)];
    const auto it = std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
    if (it != list.end()) list.erase(it);
}

void SpatialGrid::Compact() {
    const size_t count = _slots.size();
    // _remap[old] = new: kept slots first, in the order the cells list them, then the dropped.
    if (_remap.capacity() < _slots.capacity()) _remap.reserve(_slots.capacity());
    _remap.assign(count, -1);
    int next = 0;
    auto place = [&](int slot) { // (-1 included: it converts to a size beyond count)
        const auto s = static_cast<size_t>(slot);
        if (s < count && _remap[s] < 0 && _slots[s].item) _remap[s] = next++;
    };
    const size_t cells = _lists[0].size();
    for (size_t c = 0; c < cells; ++c)
        for (int kind = Kinds - 1; kind >= 0; --kind)
            for (const Entry& e : _lists[kind][c]) place(e.slot);
    for (size_t s = 0; s < count; ++s) place(static_cast<int>(s));
    const auto live = static_cast<size_t>(next);
    for (int& to : _remap)
        if (to < 0) to = next++; // free, or of an item that went away
    for (std::vector<Entries>& lists : _lists)
        for (Entries& list : lists)
            for (Entry& e : list) {
                e.slot = e.slot >= 0 && static_cast<size_t>(e.slot) < count ? _remap[static_cast<size_t>(e.slot)] : -1;
                if (static_cast<size_t>(e.slot) >= live) e = {e.id, -1, nullptr}; // -1 included
            }
    // The tables are permuted in place, cycle by cycle (the map is used up on the way).
    for (size_t s = 0; s < count; ++s)
        while (static_cast<size_t>(_remap[s]) != s) {
            const auto to = static_cast<size_t>(_remap[s]);
            std::swap(_slots[s], _slots[to]);
            std::swap(_regs[s], _regs[to]);
            std::swap(_remap[s], _remap[to]);
        }
    _slots.resize(live);
    _regs.resize(live);
    for (size_t s = 0; s < live; ++s) _slots[s].item->_gridSlot = static_cast<int>(s);
    _free.clear();
}

void SpatialGrid::Clear() {
    for (std::vector<Entries>& lists : _lists)
        for (Entries& list : lists) list.clear();
    // Items still holding a slot number find it no longer theirs (SlotOf checks).
    _slots.clear();
    _regs.clear();
    _free.clear();
}

} // namespace Arvella
