#pragma once
// Memory that the kernel is asked to back with huge pages (2 MiB), for what a match reads at
// scattered places every step: the object arena's blocks and the region grid's large tables.
// Scattered reads then need few address translations. The advice is only advice: where huge
// pages are off, the memory works the same on ordinary pages. Under AddressSanitizer
// everything comes from the heap, where overflows and leaks are caught.
#include <cstddef>
#include <cstdint>
#include <memory>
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

// An allocator for large tables: storage of a huge page or more is mapped on its own,
// smaller storage comes from the heap.
template <typename T>
class HugePageAllocator {
public:
    using value_type = T;

    HugePageAllocator() noexcept = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (Mapped(bytes)) return static_cast<T*>(detail::MapHugePages(bytes));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (Mapped(n * sizeof(T))) {
            detail::UnmapHugePages(p, n * sizeof(T));
            return;
        }
        std::allocator<T>().deallocate(p, n);
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }
    template <typename U>
    bool operator!=(const HugePageAllocator<U>&) const noexcept { return false; }

private:
    static bool Mapped(std::size_t bytes) {
#ifdef ARVELLA_HUGE_PAGES_OFF
        (void)bytes;
        return false;
#else
        return bytes >= detail::HugePage && alignof(T) <= detail::HugePage;
#endif
    }
};

} // namespace engine
