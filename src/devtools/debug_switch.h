#pragma once
#include <string>

#include "platform/engine/component.h"

class DebugVariablesSO;

// A switch bound to a true/false tuning variable by name. The tuning record holds numbers
// only, so every name reads false and flipping writes nothing.
class DebugSwitch : public Component {
public:
    // Scene settings
    Ref<DebugVariablesSO> SODebugVariables;
    std::string DebugVariableName;
    Ref<GameObject> OnIcon;
    Ref<GameObject> OffIcon;

    void SwitchValue();

    void Start() override;

private:
    bool Read() const;
    void Show(bool on);
};
