#include "platform/ui/toggle.h"

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    UpdateGraphic();
}

void Toggle::OnPointerClick() {
    if (IsInteractable()) SetIsOn(!_isOn);
}

// Again at Start: settings wired after the component was added are in place by then.
void Toggle::OnEnable() { UpdateGraphic(); }
void Toggle::Start() { UpdateGraphic(); }

void Toggle::UpdateGraphic() {
    if (graphic) graphic->SetEnabled(_isOn);
}
