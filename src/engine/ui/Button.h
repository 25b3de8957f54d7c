#pragma once
// A clickable Selectable: onClick runs when a pointer goes down and up on it (same pointer,
// released over it) while it is interactable.
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    using Listener = std::function<void()>;

    // Returns an id for RemoveClickListener.
    int AddClickListener(Listener listener);
    void RemoveClickListener(int id);
    void RemoveAllClickListeners();
    size_t ClickListenerCount() const { return _listeners.size(); }

    // Runs the listeners in the order added (what a click does; also for code and tests).
    void Press();

    void OnPointerClick(PointerEventData& data) override;

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    int _nextId = 1;
};

} // namespace engine
