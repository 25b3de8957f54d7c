#pragma once
// A disk that dies in the middle of an action, at each of its I/O calls in turn: for changes
// that must be stored together, what the next launch finds has to be all of them or none.
#include "TempDir.h"
#include "engine/prefs/FaultVfs.h"
#include "engine/prefs/PreferenceStore.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace testutil {

struct DyingDiskWalk {
    int64_t calls = 0;  // counted I/O calls of the action on a healthy disk
    int64_t points = 0; // runs where the disk died during the action
    int64_t torn = 0;   // runs after which the next launch found part of the changes
};

// Counts the I/O calls `act` makes on a store `seed` filled, then for each call n: a new
// store file, seeded and made current, and `act` with the nth call and every later change of
// a file failing, as when the disk dies or the game is killed there (nothing after it reaches
// the disk). The session's store is dropped while the disk is still dead; `whole` is asked,
// with a store opened on the file as the next launch opens it, whether what it holds is
// whole. The current store is left as an in-memory one. A FaultVfs::Scope must live.
inline DyingDiskWalk WalkDyingDisk(const std::function<void()>& seed, const std::function<void()>& act,
                                   const std::function<bool()>& whole) {
    using engine::PreferenceStore;
    DyingDiskWalk walk;
    auto run = [&](int64_t failAt) {
        TempDir dir;
        const auto file = dir / PreferenceStore::FileName;
        PreferenceStore::SetCurrent(std::make_unique<PreferenceStore>(file));
        seed();
        const int64_t start = FaultVfs::Calls();
        FaultVfs::FailAt(failAt, SQLITE_IOERR, true);
        act();
        const int64_t calls = FaultVfs::Calls() - start;
        PreferenceStore::SetCurrent(std::make_unique<PreferenceStore>()); // dies with the disk
        FaultVfs::Clear();
        PreferenceStore::SetCurrent(std::make_unique<PreferenceStore>(file));
        const bool ok = whole();
        PreferenceStore::SetCurrent(std::make_unique<PreferenceStore>());
        return std::make_pair(calls, ok);
    };
    const auto [calls, healthyWhole] = run(0);
    walk.calls = calls;
    walk.torn += !healthyWhole;
    for (int64_t n = 1; n <= walk.calls; ++n) {
        ++walk.points;
        walk.torn += !run(n).second;
    }
    return walk;
}

} // namespace testutil
