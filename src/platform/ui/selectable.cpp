/*
 * Derives a control's state and tint from its flags on demand, so they follow any change at once.
 * Disabled outranks pressed.
 */
#include "platform/ui/selectable.h"

bool Selectable::IsInteractable() const { return interactable && IsActiveAndEnabled(); }

// Wider than IsInteractable(), so a disabled control can still receive the tap that Button reports
// as onDisabledClick.
bool Selectable::TakesPointer() const { return (interactable || takesTapsWhenDisabled) && IsActiveAndEnabled(); }

SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    return IsPressed() ? SelectionState::Pressed : SelectionState::Normal;
}

Color Selectable::TintColor() const {
    switch (CurrentState()) {
        case SelectionState::Pressed: return pressedColor;
        case SelectionState::Disabled: return disabledColor;
        case SelectionState::Normal: break;
    }
    return normalColor;
}

void Selectable::OnDisable() {
    // Otherwise a control switched off mid-press could come back looking pressed.
    _pointerDown = false;
    _pointerInside = false;
}
