#pragma once
// A standard allocator over a static memory source: `Source::Allocate(bytes, alignment)` and
// `Source::Release(p, bytes, alignment)`. Every allocator of one source is interchangeable.
#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {

template <typename T, typename Source>
class SourceAllocator {
public:
    using value_type = T;

    SourceAllocator() noexcept = default;
    template <typename U>
    SourceAllocator(const SourceAllocator<U, Source>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(Source::Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Source::Release(p, n * sizeof(T), alignof(T)); }

    template <typename U>
    bool operator==(const SourceAllocator<U, Source>&) const noexcept { return true; }
    template <typename U>
    bool operator!=(const SourceAllocator<U, Source>&) const noexcept { return false; }
};

} // namespace engine
