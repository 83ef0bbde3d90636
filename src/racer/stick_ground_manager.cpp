#include "racer/stick_ground_manager.h"

#include <limits>

#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "racer/ground_detector.h"

void StickGroundManager::LateUpdate() {
    transform().SetPosition(Wheel->transform().Position());
    if (Detector->IsOnGround()) return;
    const Vector3 from = Detector->transform().Position();
    RaycastHit hit;
    if (!Physics::Raycast(from, {0, -1, 0}, std::numeric_limits<float>::infinity(), layerMask, hit)) return;
    if (hit.distance < 0.25f) {
        // Through the transform, and only the height: the steering's sideways move stands.
        Transform& wheel = Wheel->transform();
        const Vector3 p = wheel.Position();
        const Vector3 target = hit.point + Vector3(0, p.y - from.y + 0.1f, 0);
        wheel.SetPosition({p.x, p.y - (p.y - target.y) * Time::deltaTime() * 10.0f, p.z});
    }
}
