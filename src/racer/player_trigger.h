#pragma once
// A racer's trigger volume: the one place where track objects act on a racer.
#include "platform/engine/component.h"
#include "platform/engine/prefab.h"

class Player;
class PlayerAnimation;
class PlayerDiamondAnim;
class PlayerRoll;

class PlayerTrigger final : public Component {
public:
    // Scene settings
    Ref<Player> PlayerObject;
    Ref<::PlayerRoll> PlayerRoll;
    Ref<PlayerAnimation> PlayerAnim;
    Prefab DiamondPrefabFX;
    Ref<PlayerDiamondAnim> DiamondAnim;

    void OnTriggerStay(Collider& other) override;

private:
    Ref<GameObject> _lastBoost;
};
