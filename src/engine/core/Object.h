#pragma once
// Base of every engine object that can be referred to by a Handle: nodes and components.
#include "engine/core/ObjectArena.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Nodes and components live in the object arena. Only the sized forms of delete are
    // declared, so that the arena is told the size (the most derived class's, through the
    // virtual destructor).
    static void* operator new(std::size_t size) { return ObjectArena::Allocate(size, alignof(std::max_align_t)); }
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ObjectArena::Allocate(size, static_cast<std::size_t>(alignment));
    }
    static void operator delete(void* p, std::size_t size) noexcept { ObjectArena::Release(p, size, alignof(std::max_align_t)); }
    static void operator delete(void* p, std::size_t size, std::align_val_t alignment) noexcept {
        ObjectArena::Release(p, size, static_cast<std::size_t>(alignment));
    }

    // A process-wide unique, never reused id; the "hash code" that keys tweens.
    int InstanceId() const { return _instanceId; }
    uint32_t Slot() const { return _slot; }
    uint32_t Generation() const { return _generation; }

    // Looks a live object up by slot and generation; nullptr once it is gone.
    static Object* Resolve(uint32_t slot, uint32_t generation);

private:
    int _instanceId;
    uint32_t _slot;
    uint32_t _generation;
};

} // namespace engine
