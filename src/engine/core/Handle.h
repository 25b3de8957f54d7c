#pragma once
// A weak reference to a node or component: slot id + generation. Reads as empty once
// the object has been deleted, so holders never see a dangling pointer.
#include "engine/core/Object.h"

#include <type_traits>

namespace engine {

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(T* object) { // NOLINT: implicit on purpose, like a pointer
        if (object) {
            _slot = object->Slot();
            _generation = object->Generation();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const {
        if (_generation == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(_slot, _generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() { _slot = 0; _generation = 0; }

    friend bool operator==(const Handle& a, const Handle& b) {
        return a._slot == b._slot && a._generation == b._generation;
    }

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0; // 0 never names a live object
};

} // namespace engine
