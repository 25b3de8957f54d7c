#pragma once
// Memory for nodes and components (engine::Object's operator new). A match walks thousands
// of them every fixed step, and the ones made together (a piece's node and its components)
// are used together: they are laid out one after the other in large blocks, which the
// kernel is asked to back with huge pages, so that a walk over them needs few address
// translations and finds its neighbours in the same pages. Freed objects go to a list of
// their size class and are reused by the next object of that size; blocks are kept for the
// life of the process.
//
// Under AddressSanitizer the arena stays in use: every byte not handed out is poisoned and
// freed places wait in a quarantine before they are reused, so a use after free of a
// pooled node or component is still reported. (Leaks of arena objects are not: the
// blocks are never returned.)
#include "engine/core/SourceAllocator.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class ObjectArena {
public:
    // Objects of up to this many bytes come from the arena; larger ones from the heap.
    static constexpr size_t LargestObject = 2048;

    static void* Allocate(size_t size, size_t alignment);
    static void Release(void* p, size_t size, size_t alignment) noexcept;

    // Objects handed out so far (from the arena or, for large ones, the heap), for counts of
    // allocations per frame.
    static int64_t Allocations();
    // True: objects up to LargestObject come from the arena (under AddressSanitizer too).
    static bool InUse();
};

// Container storage from the object arena, for small lists read beside the objects, such as
// the region grid's cell lists.
template <typename T>
using ArenaAllocator = SourceAllocator<T, ObjectArena>;

} // namespace engine
