#pragma once
// Memory that the kernel is asked to back with huge pages (2 MiB), for what a match reads at
// scattered places every step: the object arena's blocks and the region grid's large tables.
// Scattered reads then need few address translations. The advice is only advice: where huge
// pages are off, the memory works the same on ordinary pages. Under AddressSanitizer the
// large tables come from the heap, where overflows and leaks are caught.
#include "engine/core/SourceAllocator.h"

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ARVELLA_HUGE_PAGES_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARVELLA_HUGE_PAGES_OFF 1
#endif
#endif

namespace engine {

namespace detail {
constexpr std::size_t HugePage = std::size_t{2} << 20;
// `bytes` rounded up to whole huge pages, aligned to one; throws std::bad_alloc when the
// system has no memory left.
void* MapHugePages(std::size_t bytes);
void UnmapHugePages(void* p, std::size_t bytes) noexcept;
} // namespace detail

// The source of large tables: storage of a huge page or more is mapped on its own, smaller
// storage comes from the heap.
struct HugePageSource {
    static void* Allocate(std::size_t bytes, std::size_t alignment) {
        if (Mapped(bytes, alignment)) return detail::MapHugePages(bytes);
        return ::operator new(bytes, std::align_val_t(alignment));
    }
    static void Release(void* p, std::size_t bytes, std::size_t alignment) noexcept {
        if (Mapped(bytes, alignment)) detail::UnmapHugePages(p, bytes);
        else ::operator delete(p, std::align_val_t(alignment));
    }

private:
    static bool Mapped(std::size_t bytes, std::size_t alignment) {
#ifdef ARVELLA_HUGE_PAGES_OFF
        (void)bytes;
        (void)alignment;
        return false;
#else
        return bytes >= detail::HugePage && alignment <= detail::HugePage;
#endif
    }
};

template <typename T>
using HugePageAllocator = SourceAllocator<T, HugePageSource>;

} // namespace engine
