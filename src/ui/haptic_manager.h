#pragma once
#include "core/singleton_base_class.h"

// The vibration switch and its icons.
class HapticManager : public SingletonBaseClass<HapticManager> {
public:
    // Scene settings
    Ref<GameObject> VibeOnIcon;
    Ref<GameObject> VibeOffIcon;

    void SwitchVibe();

    void Start() override;

private:
    void RefreshIcons();
};
