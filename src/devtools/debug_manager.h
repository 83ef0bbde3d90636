#pragma once
#include "platform/engine/component.h"

class DebugVariablesSO;

// The developer panel: tuning reset at start, and the panel's buttons.
class DebugManager : public Component {
public:
    // Scene settings
    Ref<DebugVariablesSO> SODebugVariables;
    Ref<GameObject> DebugButton;
    Ref<GameObject> DebugPanel;
    Ref<GameObject> FPSInfo;

    void ShowHideDebugPanel();
    void ShowHideFPS();
    void HapticLight();
    void HapticMedium();
    void HapticStrong();
    void LoadLevel(int buildIndex);
    void ClearPlayerPrefs();
    void ClearPlayerPrefsLevel();

    void Start() override;
};
