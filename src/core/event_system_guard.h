#pragma once
#include "platform/engine/component.h"

// Switches its own object off when a second interface input dispatcher exists.
class EventSystemGuard : public Component {
public:
    void Start() override;
};
