/*
 * Turns presses and drags along a track into a value, and the value back into anchors. A pointer
 * position becomes a 0..1 share of the track, then a value that Set constrains, stores and draws
 * before it tells listeners. A press on the handle only records the offset that later drags
 * subtract.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

float Slider::Constrain(float v) const {
    // Ordering the bounds lets a slider with minValue above maxValue still clamp, running
    // backwards.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Math::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Constrain(v);
    const bool changed = v != _value;
    _value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(_value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0;
    return Math::Clamp01((_value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Math::Clamp01(t)); }

void Slider::OnPointerDown(Vector2 screenPoint) {
    // A press on the knob takes hold of it where it was touched: the value moves only with a drag.
    _grabOffset = 0;
    if (handleRect && handleRect->ScreenRect().Contains(screenPoint)) {
        // Taken 6 pixels right of centre, a drag to x 206 sets the value for 200, so the knob does
        // not jump.
        _grabOffset = screenPoint.x - handleRect->ScreenCenter().x;
        return;
    }
    SetFromScreen(screenPoint);
}

void Slider::OnDrag(Vector2 screenPoint) { SetFromScreen({screenPoint.x - _grabOffset, screenPoint.y}); }

void Slider::SetFromScreen(Vector2 screenPoint) {
    if (!IsInteractable()) return;
    const RectTransform* track = trackRect ? trackRect.Get() : GetComponent<RectTransform>();
    if (!track) return;
    const Rect r = track->ScreenRect();
    if (r.width <= 0) return;
    SetNormalizedValue((screenPoint.x - r.x) / r.width);
}

// Again at Start: settings wired after the component was added are in place by then.
void Slider::OnEnable() { UpdateVisuals(); }
void Slider::Start() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0;
        fillRect->anchorMax.x = t;
    }
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}
