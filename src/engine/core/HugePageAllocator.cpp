/*
 * Hands out memory blocks that start on a huge page boundary and span whole huge pages. Where the
 * kernel takes the advice call they are mapped directly; otherwise the aligned operator new and
 * delete serve.
 */
#include "engine/core/HugePageAllocator.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine::detail {

namespace {
std::size_t Rounded(std::size_t bytes) { return (bytes + HugePage - 1) / HugePage * HugePage; }
} // namespace

#if defined(__linux__) && defined(MADV_HUGEPAGE)
void* MapHugePages(std::size_t bytes) {
    const std::size_t size = Rounded(bytes);
    // A huge page more than needed is mapped, then cut down to the aligned part.
    void* m = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    auto* raw = static_cast<char*>(m);
    const auto at = reinterpret_cast<std::uintptr_t>(raw);
    // With 2 MiB pages, a mapping at 5 MiB moves up by 1 to 6; the outer remainder makes the step
    // 0 when it is already aligned.
    char* aligned = raw + (HugePage - at % HugePage) % HugePage;
    if (aligned > raw) munmap(raw, static_cast<std::size_t>(aligned - raw));
    char* end = aligned + size;
    if (end < raw + size + HugePage) munmap(end, static_cast<std::size_t>(raw + size + HugePage - end));
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

void UnmapHugePages(void* p, std::size_t bytes) noexcept {
    // Rounds as the mapping did, so the whole block goes.
    if (p) munmap(p, Rounded(bytes));
}
#else
void* MapHugePages(std::size_t bytes) { return ::operator new(Rounded(bytes), std::align_val_t(HugePage)); }
void UnmapHugePages(void* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t(HugePage)); }
#endif

} // namespace engine::detail
