/*
 * Turns a click into one of two events, depending on interactability.
 */
#include "platform/ui/button.h"

void Button::OnPointerClick() {
    if (IsInteractable())
        onClick.Invoke();
    else if (IsActiveAndEnabled())
        onDisabledClick.Invoke();
}
