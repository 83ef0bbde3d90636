#include "racer/wheel_detector.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "racer/ground_layer.h"

namespace {
constexpr float NewContactAfter = 0.5f;  // seconds without ground contact
}  // namespace

void WheelDetector::OnCollisionStay(Collider& other) {
    Log::Dev("hey");
    if (other.gameObject().layer != GroundLayer) return;
    const float now = Time::time();
    const float x = transform().Position().x;
    if (now > _lastTrigger + NewContactAfter) {
        // A new contact after more than half a second in the air: how far the jump carried.
        if (_firstLandingDone)
            Log::Dev(std::to_string(x - _firstContactX));
        else
            _firstContactX = x;
        _firstLandingDone = true;
    }
    _lastTrigger = now;
}
