#pragma once
#include "platform/engine/component.h"

// Keeps its object, with everything below it, across scene loads.
class DontDestroyOnLoad : public Component {
public:
    void Awake() override { MarkDontDestroyOnLoad(gameObject()); }
};
