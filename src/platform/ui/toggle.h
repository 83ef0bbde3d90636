#pragma once
// An on/off switch: each click flips it.
#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

class Toggle : public Selectable {
public:
    // Scene settings
    Ref<Graphic> graphic;  // the check mark: enabled while on
    Event<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick() override;

protected:
    void OnEnable() override;
    void Start() override;

private:
    void UpdateGraphic();

    bool _isOn = false;
};
