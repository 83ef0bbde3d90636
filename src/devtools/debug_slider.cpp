/*
 * Start copies the named variable into the slider and its label; UpdateValue carries a new value
 * back to both the label and the variable.
 */
#include "devtools/debug_slider.h"

#include <cstdio>

#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "racer/debug_variables_so.h"

std::string DebugSlider::Format(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    return buf;
}

void DebugSlider::Start() {
    float v = 0;
    if (!SODebugVariables->TryGet(DebugVariableName, v)) return;  // a name that is no variable does nothing
    Slide->SetValueWithoutNotify(v);
    UpdateValue(v);
}

void DebugSlider::UpdateValue(float value) {
    float current = 0;
    // The read only tests that the name exists, so an unknown name leaves the label untouched.
    if (!SODebugVariables->TryGet(DebugVariableName, current)) return;
    Value->text = Format(value);
    SODebugVariables->TrySet(DebugVariableName, value);
}
