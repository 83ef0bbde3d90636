/*
 * Flies an interface effect from a world point's screen position to its target. SetTarget places
 * it, then Update closes the gap until it is near enough to switch itself off and raise its event.
 */
#include "track/collectible_fx.h"

#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
// The target's place on the screen overlay: its centre in pixels, at depth 0.
Vector3 TargetPoint(const RectTransform& t) {
    const Vector2 c = t.ScreenCenter();
    return {c.x, c.y, 0};
}
}  // namespace

void CollectibleFX::SetTarget(Vector3 world) {
    _position = Camera::main() ? Camera::main()->WorldToScreenPoint(world) : Vector3(0);
    if (auto* rt = GetComponent<RectTransform>()) rt->SetScreenPivotPosition({_position.x, _position.y});
}

void CollectibleFX::SetText() {
    if (BonusText) BonusText->text = std::string("+").append(std::to_string(Value));
}

void CollectibleFX::Update() {
    const Vector3 d = TargetPoint(*Target) - _position;
    // Squared distance, so arrival is within about 31.6 units, with the depth still left counted
    // in.
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1000) {
        gameObject().SetActive(false);
        Event.Invoke(Value);
        return;
    }
    // Each step is a share of the remaining way, so the flight slows towards the target and needs
    // the arrival radius above to end.
    _position += d * Time::deltaTime() * Speed;
    if (auto* rt = GetComponent<RectTransform>()) rt->SetScreenPivotPosition({_position.x, _position.y});
}
