#pragma once
// Turns the player's horizontal drag into steering.
#include "platform/engine/component.h"

class Player;
class PlayerRoad;

class PlayerInput : public Component {
public:
    // Scene settings
    Ref<Player> PlayerObject;

    void Start() override;
    void LateUpdate() override;

private:
    Ref<PlayerRoad> _playerRoad;
};
