#pragma once
#include "platform/engine/component.h"

class Animator;

// Opens and closes the settings panel.
class SettingsManager : public Component {
public:
    // Scene settings
    Ref<Animator> Anim;

    void OpenCloseSettings();
};
