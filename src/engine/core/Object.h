#pragma once
// Base of every engine object that can be referred to by a Handle: nodes and components.
#include <cstdint>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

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
