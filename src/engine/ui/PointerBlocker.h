#pragma once
// Swallows presses and clicks so they do not reach a handler further up the tree (a dialog
// panel inside a full-screen "tap outside to close" button carries one).
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class PointerBlocker : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override {}
};

} // namespace engine
