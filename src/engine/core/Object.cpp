#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace engine {
namespace {

// One word per slot: the live object's address or, while the slot is free, the generation
// its next object gets, shifted up and tagged with the low bit (addresses are aligned). The
// words lie in chunks that never move: the table grows without copies or twice the room.
constexpr uint32_t ChunkBits = 12;
struct SlotTable {
    std::vector<std::unique_ptr<uintptr_t[]>> chunks;
    std::vector<uint32_t> freeSlots;
    uint32_t size = 0;
    int nextInstanceId = 1;
    uintptr_t& At(uint32_t slot) { return chunks[slot >> ChunkBits][slot & ((1u << ChunkBits) - 1)]; }
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

} // namespace

Object::Object() {
    auto& t = Table();
    _instanceId = t.nextInstanceId++;
    _generation = 1;
    if (!t.freeSlots.empty()) {
        _slot = t.freeSlots.back();
        t.freeSlots.pop_back();
        _generation = static_cast<uint32_t>(t.At(_slot) >> 1);
    } else {
        if ((t.size & ((1u << ChunkBits) - 1)) == 0) t.chunks.push_back(std::make_unique<uintptr_t[]>(size_t{1} << ChunkBits));
        _slot = t.size++;
    }
    t.At(_slot) = reinterpret_cast<uintptr_t>(this);
}

Object::~Object() {
    auto& t = Table();
    t.At(_slot) = (static_cast<uintptr_t>(_generation + 1) << 1) | 1u;
    t.freeSlots.push_back(_slot);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    auto& t = Table();
    if (slot >= t.size || (t.At(slot) & 1u)) return nullptr;
    auto* object = reinterpret_cast<Object*>(t.At(slot));
    return object->_generation == generation ? object : nullptr;
}

} // namespace engine
