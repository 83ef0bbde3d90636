#pragma once
// The landing hub: turns probe contacts after air time into landings, fires the player's
// automatic jump after take-off, and gives a slow player a boost on a downslope.
#include <limits>

#include "platform/engine/component.h"

class DebugVariablesSO;
class Player;
class PlayerRoll;

class DetectorMaster : public Component {
public:
    // Scene settings
    Ref<DebugVariablesSO> SODebugVariables;
    Ref<PlayerRoll> Roll;
    float MinAirTime = 0;
    float MinAirTimeJump = 0;
    Ref<Player> PlayerObject;

    void Collide(int index);

    void Update() override;

private:
    float _lastTrigger = 0;
    float _lastDownslope = 0;
    bool _jumped = false;
    float _lastBadLanding = -std::numeric_limits<float>::infinity();  // none yet: no jump is held back
};
