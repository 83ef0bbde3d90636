#include "racer/detector_master.h"

#include "platform/engine/time.h"
#include "racer/debug_variables_so.h"
#include "racer/player.h"
#include "racer/player_roll.h"

namespace {
// A slow player gets a downslope boost at most once a second; no jump within a second of a bad landing.
constexpr float DownslopeBoostEvery = 1;
constexpr float NoJumpAfterBadLanding = 1;
}  // namespace

void DetectorMaster::Collide(int index) {
    const float now = Time::time();
    if (PlayerObject->IsPlayer && index >= 1 && Roll->GetVelocity().x < SODebugVariables->DEBUG_LandingMinSpeed() &&
        now > _lastDownslope + DownslopeBoostEvery) {
        Roll->Landing(index);
        _lastDownslope = now;
    }
    if (now > _lastTrigger + MinAirTime) {
        Roll->Landing(index);
        if (index < 0) _lastBadLanding = now;
    }
    _lastTrigger = now;
    _jumped = false;
}

void DetectorMaster::Update() {
    if (!PlayerObject->IsPlayer) return;
    const float now = Time::time();
    if (now > _lastTrigger + MinAirTimeJump && !_jumped) {
        if (now > _lastBadLanding + NoJumpAfterBadLanding) Roll->Jump();
        _jumped = true;
    }
}
