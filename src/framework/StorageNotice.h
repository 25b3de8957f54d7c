#pragma once
// Tells the player, once per session, that progress cannot be saved right now (the store
// holds the changes and keeps retrying), and drives that retry every frame.
#include "engine/prefs/PreferenceStore.h"

namespace Arvella {

class StorageNotice {
public:
    StorageNotice() = delete;

    static constexpr const char* DiskFullText = "Progress can't be saved: the disk is full";
    static constexpr const char* ReadOnlyText = "Progress can't be saved: the data folder is read-only";
    static constexpr const char* IoErrorText = "Progress can't be saved: the disk reports errors";

    // The toast for `fault`; nullptr for none.
    static const char* TextFor(engine::StoreFault fault);
    // Once a frame, from the shell: lets the current store retry its write-back and shows
    // the toast the first time in this session that the store reports a fault, once no
    // other toast is on screen.
    static void Update();
    // Whether the toast was shown in this session.
    static bool Told();
    // A new session (tests): the toast may be shown again.
    static void ResetSession();
};

} // namespace Arvella
