#pragma once
// The arrow over the player's rider during the race, bobbing a little, so the player finds
// their own racer in any crowd; hidden before the start, at the goal and after a fail.
#include "platform/engine/component.h"

class FollowWheel;
class Player;

class PlayerMarker : public Component {
public:
    PlayerMarker() { drawingOnly = true; }  // it only shows, hides and bobs the arrow

    // Scene settings
    Ref<Player> Racer;
    Ref<GameObject> Marker;
    Ref<FollowWheel> Follow;  // the marker's follower, whose height bobs
    float Height = 2.6f;
    float Bob = 0.08f;

    void LateUpdate() override;
};
