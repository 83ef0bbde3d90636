#pragma once
#include <string>

#include "core/singleton_base_class.h"

class Text;

// The game's vibrations, built from three strengths: light 20 ms at 40, medium 40 ms at 120,
// heavy 80 ms at 255. All but the default obey the saved vibration switch.
class HapticPresets : public SingletonBaseClass<HapticPresets> {
public:
    // Scene settings
    Ref<Text> debugTextBox;
    std::string platformString;

    virtual void DisplayInformation();
    virtual void TriggerDefault();
    virtual void TriggerVibrate();
    virtual void TriggerSelection();
    virtual void TriggerSuccess();
    virtual void TriggerWarning();
    virtual void TriggerFailure();
    virtual void TriggerLightImpact();
    virtual void TriggerMediumImpact();
    virtual void TriggerHeavyImpact();

    void Start() override;
    void OnDisable() override;

protected:
    void AwakeCustom() override;
};
