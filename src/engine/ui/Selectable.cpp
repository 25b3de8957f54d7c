/*
 * Derives one visual state from the interactable checks and three flags: pointer down, pointer
 * inside and selection. The pointer and selection callbacks each change a flag and then have the
 * state evaluated again, and a transition starts only if the result differs. Enabling and
 * disabling bypass that comparison so the graphic matches at once.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

glm::vec4 ColorBlock::ColorFor(SelectionState state) const {
    switch (state) {
    case SelectionState::Normal: return normalColor;
    case SelectionState::Highlighted: return highlightedColor;
    case SelectionState::Pressed: return pressedColor;
    case SelectionState::Selected: return selectedColor;
    case SelectionState::Disabled: return disabledColor;
    }
    return glm::vec4(1.0f);
}

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    if (!value) {
        // Clears the selection only if this node holds it, leaving another widget's selection
        // alone.
        if (auto* es = EventSystem::Current(); es && es->CurrentSelected() == node()) es->SetSelected(nullptr);
    }
    RefreshState();
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(GetNode()); }

SelectionState Selectable::EvaluateState() const {
    // The order sets the priority: a selected widget under the pointer shows Selected, not
    // Highlighted, and shows Pressed while held.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateState(bool instant, bool force) {
    const SelectionState next = EvaluateState();
    if (!force && next == _state) return;
    _state = next;
    // The state is recorded even while inactive; OnEnable then applies the tint.
    if (IsActiveAndEnabled()) DoStateTransition(next, instant);
}

void Selectable::RefreshState() { UpdateState(false); }

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != SelectableTransition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // The multiplier scales alpha too: the default disabled alpha 0.5 with multiplier 2 gives 1.
    g->CrossFadeColor(colors.ColorFor(state) * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true,
                      true);
}

void Selectable::OnSelect() {
    _hasSelection = true;
    UpdateState(false);
}

void Selectable::OnDeselect() {
    _hasSelection = false;
    UpdateState(false);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable())
        if (auto* es = EventSystem::Current()) es->SetSelected(&GetNode());
    // Recorded even when not interactable, so a widget enabled during the press evaluates to
    // Pressed.
    _pointerDown = true;
    UpdateState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    UpdateState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    UpdateState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    UpdateState(false);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// Forced, because _state may already equal the result, as with a fresh Normal, and the tint would
// be skipped.
void Selectable::OnEnable() { UpdateState(true, true); }

void Selectable::OnDisable() {
    _pointerDown = false;
    _pointerInside = false;
    _hasSelection = false;
    _state = SelectionState::Normal;
    // Called directly, since UpdateState would evaluate a non-interactable widget to Disabled
    // instead of resetting its tint.
    DoStateTransition(SelectionState::Normal, true);
}

} // namespace engine
