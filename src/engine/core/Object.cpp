#include "engine/core/Object.h"

namespace engine {
namespace {

struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable {
    std::vector<SlotEntry> entries;
    std::vector<uint32_t> freeSlots;
    int nextInstanceId = 1;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

} // namespace

Object::Object() {
    auto& t = Table();
    _instanceId = t.nextInstanceId++;
    if (!t.freeSlots.empty()) {
        _slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        _slot = static_cast<uint32_t>(t.entries.size());
        t.entries.emplace_back();
    }
    auto& e = t.entries[_slot];
    e.object = this;
    _generation = e.generation;
}

Object::~Object() {
    auto& t = Table();
    auto& e = t.entries[_slot];
    e.object = nullptr;
    ++e.generation;
    t.freeSlots.push_back(_slot);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    auto& t = Table();
    if (slot >= t.entries.size()) return nullptr;
    const auto& e = t.entries[slot];
    return e.generation == generation ? e.object : nullptr;
}

} // namespace engine
