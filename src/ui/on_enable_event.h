#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"

// Raises its event each time its object is switched on: screens and effects wire sounds to it.
class OnEnableEvent : public Component {
public:
    // Scene settings
    Event<> OnEnabled;

    void OnEnable() override { OnEnabled.Invoke(); }
};
