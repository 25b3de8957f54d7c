#pragma once
// Base of the scene singletons: at creation the component of type T on the same node
// becomes `Ins`. A subclass with its own Awake calls MonoSingleton<T>::Awake() first.
#include "engine/core/Component.h"

namespace Arvella {

template <typename T>
class MonoSingleton : public engine::Component {
public:
    static inline T* Ins = nullptr;

    void Awake() override { Ins = GetComponent<T>(); }

    // Clearing on destroy keeps a torn-down scene from leaving a dangling singleton behind.
    void OnDestroy() override {
        if (Ins == GetComponent<T>()) Ins = nullptr;
    }
};

} // namespace Arvella
