#include "devtools/debug_switch.h"

bool DebugSwitch::Read() const { return false; }

void DebugSwitch::Show(bool on) {
    if (OnIcon) OnIcon->SetActive(on);
    if (OffIcon) OffIcon->SetActive(!on);
}

void DebugSwitch::Start() { Show(Read()); }

void DebugSwitch::SwitchValue() {
    const bool flipped = !Read();
    // No true/false variable exists to write: the icons show what was asked for.
    Show(flipped);
}
