/*
 * Drives the preference store's retry each frame and turns a reported fault into one toast per
 * session. The flag below is shared by the whole process until ResetSession clears it.
 */
#include "framework/StorageNotice.h"

#include "engine/core/Log.h"
#include "framework/ToastUtil.h"

namespace Arvella {

namespace {
bool g_told = false;
}

const char* StorageNotice::TextFor(engine::StoreFault fault) {
    switch (fault) {
    case engine::StoreFault::DiskFull: return DiskFullText;
    case engine::StoreFault::ReadOnly: return ReadOnlyText;
    case engine::StoreFault::IoError: return IoErrorText;
    case engine::StoreFault::None: break;
    }
    return nullptr;
}

void StorageNotice::Update() {
    engine::PreferenceStore& store = engine::PreferenceStore::Current();
    // This comes before the early return, so the store keeps retrying after the player has been
    // told.
    store.Poll();
    if (g_told) return;
    const char* text = TextFor(store.Fault());
    // Toasts share one place: a notice shown over another toast could be read by neither.
    if (!text || ToastUtil::Current()) return;
    // Leaving this unset while another toast is up makes the next frame try again.
    g_told = true;
    engine::Log().warn("Told the player: {} ({} changes held in memory)", text, store.HeldCount());
    ToastUtil::Show(text);
}

bool StorageNotice::Told() { return g_told; }

void StorageNotice::ResetSession() { g_told = false; }

} // namespace Arvella
