#pragma once
// A value in [minValue, maxValue] set by pressing and dragging horizontally along the track,
// left = minValue. The fill and handle rects follow the value through their x anchors.
#include "platform/engine/event.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

class Slider : public Selectable {
public:
    // Scene settings
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> trackRect;   // the span of the value; this object's rect when unset
    Ref<RectTransform> fillRect;    // anchored from the left edge to the value
    Ref<RectTransform> handleRect;  // anchored at the value
    Event<float> onValueChanged;

    float Value() const { return _value; }
    // Clamps (and rounds with wholeNumbers); raises onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // Where the value sits between minValue and maxValue, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(Vector2 screenPoint) override;
    void OnDrag(Vector2 screenPoint) override;

protected:
    void OnEnable() override;
    void Start() override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void SetFromScreen(Vector2 screenPoint);
    void UpdateVisuals();

    float _value = 0;
    float _grabOffset = 0;  // pixels from the knob's centre to where it was taken
};
