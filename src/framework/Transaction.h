#pragma once
// The enter animation of a dialog.
#include "engine/core/Handle.h"

#include <functional>

namespace engine {
class Component;
}

namespace Arvella {

enum class TransactionMode { DialogClassic = 0 };

class Transaction {
public:
    Transaction(engine::Component* target, TransactionMode mode);

    // Plays the animation and runs `onEnter` (may be empty) when it ends. Nothing happens,
    // and `onEnter` does not run, when the target is gone or inactive.
    void PlayEnter(std::function<void()> onEnter);

    engine::Component* Target() const { return _target.Get(); }
    TransactionMode Mode() const { return _mode; }

private:
    engine::Handle<engine::Component> _target;
    TransactionMode _mode;
};

} // namespace Arvella
