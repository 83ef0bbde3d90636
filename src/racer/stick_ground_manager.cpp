#include "racer/stick_ground_manager.h"

#include <limits>

#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "racer/ground_detector.h"

namespace {
// Ground this close below a probe off the ground pulls the wheel down onto it, ending a
// tenth of a unit above, closing StickRate of the gap a second.
constexpr float StickWithin = 0.25f;
constexpr float StickClearance = 0.1f;
constexpr float StickRate = 10.0f;
}  // namespace

void StickGroundManager::LateUpdate() {
    transform().SetPosition(Wheel->transform().Position());
    if (Detector->IsOnGround()) return;
    const Vector3 from = Detector->transform().Position();
    RaycastHit hit;
    if (!Physics::Raycast(from, {0, -1, 0}, std::numeric_limits<float>::infinity(), layerMask, hit)) return;
    if (hit.distance < StickWithin) {
        // Through the transform, and only the height: the steering's sideways move stands.
        Transform& wheel = Wheel->transform();
        const Vector3 p = wheel.Position();
        const Vector3 target = hit.point + Vector3(0, p.y - from.y + StickClearance, 0);
        wheel.SetPosition({p.x, p.y - (p.y - target.y) * Time::deltaTime() * StickRate, p.z});
    }
}
