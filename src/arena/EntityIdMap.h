#pragma once
// A map from entity id (a positive int) to a pointer, as a flat open-addressing table.
// Once it has grown to the match's peak size, inserting and erasing allocate nothing,
// and nothing about it depends on addresses. It is never iterated by the rules. The values
// are kept as pointers to Base (T or a base class of it), for code that knows only the base.
#include "engine/core/HugePageAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Arvella {

template <typename T, typename Base = T>
class EntityIdMap {
public:
    explicit EntityIdMap(std::size_t capacity = 1024) { Rehash(RoundUp(capacity)); }

    // The value of `id`, or nullptr.
    T* Find(int id) const { return static_cast<T*>(FindBase(id)); }
    Base* FindBase(int id) const {
        if (id <= 0) return nullptr;
        for (std::size_t i = Home(id);; i = (i + 1) & _mask) {
            const Slot& s = _slots[i];
            if (s.key == id) return s.value;
            if (s.key == 0) return nullptr;
        }
    }
    bool Contains(int id) const { return FindBase(id) != nullptr; }

    // Sets `id` to `value` (a null value erases).
    void Insert(int id, Base* value) {
        if (id <= 0) return;
        if (!value) {
            Erase(id);
            return;
        }
        if ((_size + 1) * 4 > _slots.size() * 3) Rehash(_slots.size() * 2); // at most 3/4 full
        for (std::size_t i = Home(id);; i = (i + 1) & _mask) {
            Slot& s = _slots[i];
            if (s.key == id) {
                s.value = value;
                return;
            }
            if (s.key == 0) {
                s.key = id;
                s.value = value;
                ++_size;
                return;
            }
        }
    }

    // True when `id` was there.
    bool Erase(int id) {
        if (id <= 0) return false;
        std::size_t i = Home(id);
        for (;; i = (i + 1) & _mask) {
            if (_slots[i].key == id) break;
            if (_slots[i].key == 0) return false;
        }
        // Backward-shift deletion keeps every probe chain unbroken without tombstones.
        std::size_t hole = i;
        for (std::size_t j = (i + 1) & _mask; _slots[j].key != 0; j = (j + 1) & _mask) {
            const std::size_t home = Home(_slots[j].key);
            const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                _slots[hole] = _slots[j];
                hole = j;
            }
        }
        _slots[hole] = Slot{};
        --_size;
        return true;
    }

    void Clear() {
        for (Slot& s : _slots) s = Slot{};
        _size = 0;
    }
    std::size_t Size() const { return _size; }

private:
    struct Slot {
        int key = 0;
        Base* value = nullptr;
    };

    static std::size_t RoundUp(std::size_t n) {
        std::size_t c = 16;
        while (c < n) c *= 2;
        return c;
    }
    std::size_t Home(int id) const {
        return static_cast<std::size_t>((static_cast<uint32_t>(id) * 2654435761u) >> 7) & _mask;
    }
    void Rehash(std::size_t capacity) {
        Slots old;
        old.swap(_slots);
        _slots.assign(capacity, Slot{});
        _mask = capacity - 1;
        _size = 0;
        for (const Slot& s : old)
            if (s.key != 0) Insert(s.key, s.value);
    }

    // Probed at scattered places: a large table is given huge pages.
    using Slots = std::vector<Slot, engine::HugePageAllocator<Slot>>;
    Slots _slots;
    std::size_t _mask = 0;
    std::size_t _size = 0;
};

} // namespace Arvella
