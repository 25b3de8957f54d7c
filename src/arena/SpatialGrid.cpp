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
        for (List& list : _lists[kind]) list.entries.reserve(room[static_cast<size_t>(kind)]);
    }
    _slots.clear();
    _free.clear();
}

// ---------------------------------------------------------------- registered items

void SpatialGrid::SetBlock(Slot& slot, const Block& block) const {
    slot.colMin = static_cast<int16_t>(block.colMin);
    slot.colMax = static_cast<int16_t>(block.colMax);
    slot.rowMin = static_cast<int16_t>(block.rowMin);
    slot.rowMax = static_cast<int16_t>(block.rowMax);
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
    } else {
        s = static_cast<int>(_slots.size());
        _slots.emplace_back();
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
    Slot& slot = _slots[static_cast<size_t>(s)];
    slot.id = id;
    slot.kind = static_cast<int16_t>(kind);
    const Block block = CoverOf(pos, radius);
    Append(s, block, {pos, radius, id, s, Noted::Current, item.PlacementOwner()});
    return block;
}

void SpatialGrid::Append(int s, const Block& block, const Entry& like) {
    Slot& slot = _slots[static_cast<size_t>(s)];
    SetBlock(slot, block);
    std::vector<List>& lists = _lists[slot.kind];
    int k = 0;
    for (int row = block.rowMin; row <= block.rowMax; ++row)
        for (int col = block.colMin; col <= block.colMax; ++col, ++k) {
            List& list = lists[Index(row, col)];
            if (k < Hints) slot.hint[k] = static_cast<uint16_t>(std::min<size_t>(list.entries.size(), 0xffff));
            list.entries.push_back(like);
            if (like.noted == Noted::Stale) ++list.stale;
        }
}

std::optional<SpatialGrid::Entry> SpatialGrid::Unlist(int s) {
    Slot& slot = _slots[static_cast<size_t>(s)];
    const Block block = slot.GetBlock();
    std::optional<Entry> was;
    if (const Entry* e = FirstEntry(s)) was = *e;
    SetBlock(slot, Block{});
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
    return was;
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
    const Slot& slot = _slots[static_cast<size_t>(s)];
    if (StaysInBlock(slot, pos, radius)) return false;
    const Block block = CoverOf(pos, radius);
    if (block == slot.GetBlock()) return false;
    const int id = slot.id;
    // The new entries say what the old ones said; an item that was in no cell is taken again.
    const std::optional<Entry> was = Unlist(s);
    Append(s, block, was ? *was : Entry{pos, radius, id, s, Noted::Stale, item.PlacementOwner()});
    return true;
}

void SpatialGrid::NoteEntries(int slot, glm::vec2 pos, float radius) {
    ForEachEntry(slot, [&](List& list, Entry& e) { Write(list, e, pos, radius); });
}

void SpatialGrid::MarkStale(const SpatialItem& item) {
    const int s = SlotOf(item);
    if (s < 0) return;
    ForEachEntry(s, [](List& list, Entry& e) {
        if (e.noted != Noted::Current) return;
        e.noted = Noted::Stale;
        ++list.stale;
    });
}

void SpatialGrid::NoteOwner(const SpatialItem& item) {
    const int s = SlotOf(item);
    if (s < 0) return;
    const void* owner = item.PlacementOwner();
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

std::optional<SpatialGrid::Block> SpatialGrid::BlockOf(const SpatialItem& item) const {
    const int s = SlotOf(item);
    if (s < 0) return std::nullopt;
    return _slots[static_cast<size_t>(s)].GetBlock();
}

const SpatialGrid::Entry* SpatialGrid::FirstEntry(int s) const {
    const Slot& slot = _slots[static_cast<size_t>(s)];
    if (slot.GetBlock().Empty()) return nullptr;
    return EntryOf(s, _lists[slot.kind][Index(slot.rowMin, slot.colMin)], 0);
}

std::optional<SpatialGrid::Placement> SpatialGrid::PlacementOf(const SpatialItem& item) const {
    const int s = SlotOf(item);
    if (s < 0) return std::nullopt;
    if (const Entry* e = FirstEntry(s)) return Placement{e->pos, e->radius, e->owner, e->noted == Noted::Current};
    return Placement{glm::vec2(0.0f), 0.0f, item.PlacementOwner(), false};
}

std::optional<SpatialGrid::Placement> SpatialGrid::CurrentOf(const SpatialItem& item) const {
    std::optional<Placement> p = PlacementOf(item);
    if (p && !p->current) {
        item.Locate(p->pos, p->radius);
        p->current = true;
    }
    return p;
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
        _slots[static_cast<size_t>(e.slot)].item->Locate(e.pos, e.radius);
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
