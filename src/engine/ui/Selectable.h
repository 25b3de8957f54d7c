#pragma once
// Base of interactive widgets: interactable flag, visual state from pointer and selection,
// and a colour-tint transition of the target graphic.
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

#include <glm/glm.hpp>

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

enum class SelectableTransition { None, ColorTint };

struct ColorBlock {
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f; // seconds, unscaled

    // The colour for a state (white for anything unknown).
    glm::vec4 ColorFor(SelectionState state) const;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by the transition; when empty, a Graphic on the same node is taken
    // at Awake.
    Handle<Graphic> targetGraphic;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Interactable and not switched off by a canvas group.
    bool IsInteractable() const;
    SelectionState CurrentState() const { return _state; }
    bool IsPointerDown() const { return _pointerDown; }
    bool IsPointerInside() const { return _pointerInside; }
    bool HasSelection() const { return _hasSelection; }

    // Re-evaluates the state (e.g. after a canvas group changed) and transitions if it moved.
    void RefreshState();

    // Selection, driven by the EventSystem.
    void OnSelect();
    void OnDeselect();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Called whenever the visual state changes; `instant` on enable/disable. The base
    // tints the target graphic (colour x multiplier, fading over colors.fadeDuration).
    virtual void DoStateTransition(SelectionState state, bool instant);

private:
    SelectionState EvaluateState() const;
    void UpdateState(bool instant, bool force = false);

    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
    bool _hasSelection = false;
    SelectionState _state = SelectionState::Normal;
};

} // namespace engine
