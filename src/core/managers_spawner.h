#pragma once
#include "platform/engine/component.h"
#include "platform/engine/prefab.h"

// Creates the long-lived managers once per run, whichever scene the run starts in.
class ManagersSpawner : public Component {
public:
    // Scene settings
    Prefab Managers;

    void Awake() override;
};
