#include "engine/core/ObjectArena.h"

#include "engine/core/HugePageAllocator.h"

#include <array>
#include <atomic>
#include <mutex>
#include <new>

namespace engine {

namespace {

std::atomic<int64_t> g_allocations{0};

// Every size class is a multiple of a cache line, so objects start on one.
constexpr size_t Line = 64;

bool FromArena(size_t size, size_t alignment) {
#ifdef ARVELLA_HUGE_PAGES_OFF
    (void)size;
    (void)alignment;
    return false;
#else
    return size <= ObjectArena::LargestObject && alignment <= Line;
#endif
}

struct FreeObject {
    FreeObject* next;
};

class Arena {
public:
    void* Allocate(size_t size) {
        const size_t cls = (size + Line - 1) / Line;
        std::lock_guard<std::mutex> lock(_mutex);
        if (FreeObject* f = _free[cls]) {
            _free[cls] = f->next;
            return f;
        }
        const size_t bytes = cls * Line;
        if (static_cast<size_t>(_end - _next) < bytes) {
            // The rest of the last block is left unused.
            _next = static_cast<char*>(detail::MapHugePages(detail::HugePage));
            _end = _next + detail::HugePage;
        }
        void* p = _next;
        _next += bytes;
        return p;
    }

    void Release(void* p, size_t size) {
        const size_t cls = (size + Line - 1) / Line;
        std::lock_guard<std::mutex> lock(_mutex);
        auto* f = static_cast<FreeObject*>(p);
        f->next = _free[cls];
        _free[cls] = f;
    }

private:
    std::mutex _mutex;
    std::array<FreeObject*, ObjectArena::LargestObject / Line + 1> _free{};
    char* _next = nullptr;
    char* _end = nullptr;
};

// Never destroyed: objects may be freed by static destructors that run after any other
// static would be gone.
Arena& Shared() {
    static Arena* arena = new Arena();
    return *arena;
}

} // namespace

void* ObjectArena::Allocate(size_t size, size_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (FromArena(size, alignment)) return Shared().Allocate(size);
    return ::operator new(size, std::align_val_t(alignment));
}

void ObjectArena::Release(void* p, size_t size, size_t alignment) noexcept {
    if (!p) return;
    if (FromArena(size, alignment)) {
        Shared().Release(p, size);
        return;
    }
    ::operator delete(p, std::align_val_t(alignment));
}

int64_t ObjectArena::Allocations() { return g_allocations.load(std::memory_order_relaxed); }

bool ObjectArena::InUse() { return FromArena(1, 1); }

} // namespace engine
