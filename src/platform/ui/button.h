#pragma once
// A tap target: raises onClick when released over the element it was pressed on.
#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

class Button : public Selectable {
public:
    // Scene settings
    Event<> onClick;
    Event<> onDisabledClick;  // a tap while not interactable (only with takesTapsWhenDisabled)

    void OnPointerClick() override;
};
