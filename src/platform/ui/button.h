#pragma once
// A tap target: raises onClick when released over the element it was pressed on.
#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

class Button : public Selectable {
public:
    // Scene settings
    Event<> onClick;

    void OnPointerClick() override;
};
