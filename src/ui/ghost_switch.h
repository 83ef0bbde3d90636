#pragma once
// The settings panel's ghost switch: shows or hides the ghost of the best run, saved at once.
#include "platform/engine/component.h"

class GhostSwitch : public Component {
public:
    // Scene settings
    Ref<GameObject> OffIcon;  // shown over the button while ghosts are off

    void Switch();

protected:
    void Start() override;

private:
    void Show();
};
