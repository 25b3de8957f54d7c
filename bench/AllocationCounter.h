#pragma once
// Counts heap allocations: replaces the global operator new/delete of the benchmark program
// that includes it, and adds the objects and lists made in the engine's object arena.
// Include it in exactly one file of a program (each benchmark is one file).
#include "engine/core/ObjectArena.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> g_allocations{0};
// Heap allocations and the nodes and components made in the object arena.
inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed) + static_cast<long long>(engine::ObjectArena::Allocations());
}
} // namespace bench

// malloc/free pairs are matched by hand here; GCC cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
