#pragma once
// A flying pickup effect on the interface: starts at a world point's place on screen and
// flies to its target, raising its event with its value on arrival.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class Text;
class RectTransform;

using FinishEvent = Event<int>;

class CollectibleFX final : public Component {
public:
    // Scene settings
    Ref<RectTransform> Target;
    FinishEvent Event;
    float Speed = 1;
    int Value = 0;
    Ref<Text> BonusText;

    void SetTarget(Vector3 world);
    void SetText();
    // Screen point and depth of the effect.
    Vector3 ScreenPosition() const { return _position; }

    void Update() override;

private:
    Vector3 _position{0, 0, 0};
};
