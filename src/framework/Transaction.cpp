/*
 * Starts a dialog's enter animation on a target held by handle, so the dialog may be destroyed
 * before PlayEnter runs.
 */
#include "framework/Transaction.h"

#include "engine/core/Component.h"
#include "framework/DialogClassic.h"

namespace Arvella {

Transaction::Transaction(engine::Component* target, TransactionMode mode) : _target(target), _mode(mode) {}

void Transaction::PlayEnter(std::function<void()> onEnter) {
    engine::Component* target = _target.Get();
    if (!target || !target->GetNode().ActiveInHierarchy()) return;
    // Another mode would drop the callback without running it.
    if (_mode != TransactionMode::DialogClassic) return;
    DialogClassic::Play(*target, std::move(onEnter));
}

} // namespace Arvella
