#pragma once
// Global state a test puts in place and puts back: the preference store and the clock.
#include "engine/core/Clock.h"
#include "engine/prefs/PreferenceStore.h"

#include <memory>

namespace testutil {

// Puts a preference store or a clock in place for a test and the ones before it back
// afterwards (when it goes).
class TestGlobals {
public:
    TestGlobals() = default;
    TestGlobals(const TestGlobals&) = delete;
    TestGlobals& operator=(const TestGlobals&) = delete;
    ~TestGlobals() { Restore(); }

    // Puts `store` (null for none) in place of the current one, again and again if asked (as
    // relaunches do); the one from before the first call comes back at Restore.
    void UseStore(std::unique_ptr<engine::PreferenceStore> store) {
        auto previous = engine::PreferenceStore::SetCurrent(std::move(store));
        if (!_storeSwapped) _previousStore = std::move(previous);
        _storeSwapped = true;
    }
    // `simulated` (a fresh simulated clock when not given) until Restore.
    engine::SimulatedClock* UseSimulatedClock(
        std::unique_ptr<engine::SimulatedClock> simulated = std::make_unique<engine::SimulatedClock>()) {
        engine::SimulatedClock* raw = simulated.get();
        auto previous = engine::Clock::SetCurrent(std::move(simulated));
        if (!_previousClock) _previousClock = std::move(previous);
        return raw;
    }
    void Restore() {
        if (_previousClock) engine::Clock::SetCurrent(std::move(_previousClock));
        if (_storeSwapped) engine::PreferenceStore::SetCurrent(std::move(_previousStore));
        _storeSwapped = false;
    }

private:
    bool _storeSwapped = false;
    std::unique_ptr<engine::PreferenceStore> _previousStore;
    std::unique_ptr<engine::Clock> _previousClock;
};

} // namespace testutil
