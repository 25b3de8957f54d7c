#pragma once
// An on/off Selectable. A click flips isOn; in a ToggleGroup, turning one on turns the others
// off, and the group may forbid turning the last one off. The `graphic` (check mark) is shown
// while on, by fading its tint alpha.
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    using Listener = std::function<void(bool)>;

    Handle<Graphic> graphic;
    float graphicFadeDuration = 0.1f; // 0 = the mark switches at once

    bool isOn() const { return _isOn; }
    // Sets the value; listeners run only when the value really changes and `notify` is true.
    void SetIsOn(bool value, bool notify = true);
    void SetIsOnWithoutNotify(bool value) { SetIsOn(value, false); }

    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);

    int AddValueChangedListener(Listener listener);
    void RemoveValueChangedListener(int id);

    void OnPointerClick(PointerEventData& data) override;

    void OnEnable() override;
    void OnDestroy() override;

private:
    void PlayEffect(bool instant);

    struct Entry {
        int id;
        Listener fn;
    };
    bool _isOn = false;
    Handle<ToggleGroup> _group;
    std::vector<Entry> _listeners;
    int _nextId = 1;
};

} // namespace engine
