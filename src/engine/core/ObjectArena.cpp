#include "engine/core/ObjectArena.h"

#include "engine/core/HugePageAllocator.h"

#include <array>
#include <atomic>
#include <mutex>
#include <new>

#ifdef ARVELLA_HUGE_PAGES_OFF
#include <sanitizer/asan_interface.h>
// Under AddressSanitizer the arena stays in use, and what is not handed out (the rest of a
// block, a freed object) is poisoned: a use after free or an overflow into a neighbour is
// reported at the access. Freed objects also wait in a quarantine before their place is
// handed out again, so a late use still meets poisoned memory.
#define ARVELLA_ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARVELLA_ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
constexpr size_t Quarantine = 1024;
#else
#define ARVELLA_ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARVELLA_ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
constexpr size_t Quarantine = 0;
#endif

namespace engine {

namespace {

std::atomic<int64_t> g_allocations{0};

// Every size class is a multiple of a cache line, so objects start on one.
constexpr size_t Line = 64;

bool FromArena(size_t size, size_t alignment) { return size <= ObjectArena::LargestObject && alignment <= Line; }

struct FreeObject {
    FreeObject* next;
};

// The freed objects of one size class, oldest first: a place is handed out again once more
// than Quarantine others wait behind it (at once when there is no quarantine).
struct FreeList {
    FreeObject* head = nullptr;
    FreeObject* tail = nullptr;
    size_t count = 0;
};

class Arena {
public:
    void* Allocate(size_t size) {
        const size_t cls = (size + Line - 1) / Line;
        const size_t bytes = cls * Line;
        std::lock_guard<std::mutex> lock(_mutex);
        FreeList& list = _free[cls];
        if (list.count > Quarantine) {
            FreeObject* f = list.head;
            ARVELLA_ARENA_UNPOISON(f, bytes);
            list.head = f->next;
            if (!list.head) list.tail = nullptr;
            --list.count;
            return f;
        }
        if (static_cast<size_t>(_end - _next) < bytes) {
            // The rest of the last block is left unused.
            _next = static_cast<char*>(detail::MapHugePages(detail::HugePage));
            _end = _next + detail::HugePage;
            ARVELLA_ARENA_POISON(_next, detail::HugePage);
        }
        void* p = _next;
        _next += bytes;
        ARVELLA_ARENA_UNPOISON(p, bytes);
        return p;
    }

    void Release(void* p, size_t size) {
        const size_t cls = (size + Line - 1) / Line;
        std::lock_guard<std::mutex> lock(_mutex);
        FreeList& list = _free[cls];
        auto* f = static_cast<FreeObject*>(p);
        f->next = nullptr;
        if (list.tail) {
            ARVELLA_ARENA_UNPOISON(list.tail, sizeof(FreeObject));
            list.tail->next = f;
            ARVELLA_ARENA_POISON(list.tail, sizeof(FreeObject));
        } else {
            list.head = f;
        }
        list.tail = f;
        ++list.count;
        ARVELLA_ARENA_POISON(f, cls * Line);
    }

private:
    std::mutex _mutex;
    std::array<FreeList, ObjectArena::LargestObject / Line + 1> _free{};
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
    if (FromArena(size, alignment)) Shared().Release(p, size);
    else ::operator delete(p, std::align_val_t(alignment));
}

int64_t ObjectArena::Allocations() { return g_allocations.load(std::memory_order_relaxed); }

bool ObjectArena::InUse() { return FromArena(1, 1); }

} // namespace engine
