#pragma once
#include <string>

#include "platform/engine/component.h"

class DebugVariablesSO;
class Slider;
class Text;

// A slider bound to a tuning variable by name.
class DebugSlider : public Component {
public:
    // Scene settings
    Ref<DebugVariablesSO> SODebugVariables;
    Ref<Text> Value;
    Ref<Slider> Slide;
    std::string DebugVariableName;

    void UpdateValue(float value);
    // "0.00": exactly two decimals.
    static std::string Format(float value);

    void Start() override;
};
