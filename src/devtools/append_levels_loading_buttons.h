#pragma once
#include "platform/engine/component.h"
#include "platform/engine/prefab.h"

// Makes one developer button per level scene, right after itself in the panel.
class AppendLevelsLoadingButtons : public Component {
public:
    // Scene settings
    Prefab ButtonPrefab;

    void Start() override;
};
