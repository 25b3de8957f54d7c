#pragma once
// Pointer event data and the handler interfaces a UI component implements to receive
// pointer events from the EventSystem. A handler is looked up on the node that was hit
// and then on its ancestors; the nearest node with an enabled handler gets the event.
#include "engine/core/Handle.h"
#include "engine/core/Node.h"

#include <glm/glm.hpp>

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};      // screen pixels, origin top-left, y down
    glm::vec2 delta{0.0f};         // movement since the previous event of this pointer
    glm::vec2 pressPosition{0.0f}; // where the pointer went down
    Handle<Node> pointerPress;     // the node that took the press (down handler, else click handler)
    Handle<Node> rawPointerPress;  // the node the press hit
    Handle<Node> pointerDrag;      // the node that receives drag events
    Handle<Node> pointerEnter;     // the node currently under the pointer
    bool eligibleForClick = false;
    bool dragging = false;
    bool pressed = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Sent to the node that took the press, wherever the pointer is released.
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Down and up of the same pointer on the same handler, not interrupted by a drag elsewhere.
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& /*data*/) {}
    // Sent to the node that took the drag on every move, even outside its rectangle.
    virtual void OnDrag(PointerEventData& data) = 0;
    virtual void OnEndDrag(PointerEventData& /*data*/) {}
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

} // namespace engine
