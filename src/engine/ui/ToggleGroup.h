#pragma once
// Makes its toggles exclusive: at most one on; with allowSwitchOff false, exactly one once any is.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other member off (notifying their listeners when `notify`).
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    std::vector<Toggle*> Toggles() const;
    void SetAllTogglesOff(bool notify = true);
    // Without allowSwitchOff: turns the first toggle on when none is, and keeps only the first
    // one on when several are. Runs at Start.
    void EnsureValidState();

    void Start() override;

private:
    std::vector<Handle<Toggle>> _toggles;
};

} // namespace engine
