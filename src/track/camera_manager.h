#pragma once
// The level's camera rig: follows the player in the physics step, eases into a final
// framing at the goal, freezes on a fail, and makes the obstacle that hides the player see-through.
#include "core/singleton_base_class.h"
#include "platform/render/material.h"

class Camera;

class CameraManager : public SingletonBaseClass<CameraManager> {
public:
    // Scene settings
    Ref<Camera> CameraActor;
    bool FollowZ = false;
    // The share of the focus's sideways move the camera follows: under 1 the track stays
    // square in the frame while the wheel still moves across it.
    float FollowZShare = 1;
    float YOffsetEnding = 0;
    float XOffset = 0;
    float FollowSpeedGame = 0;
    float FollowSpeedFinal = 0;
    float FollowSpeedVertical = 0;
    float FollowSpeedVerticalFinal = 0;
    float FollowFinalAngle = 0;
    Ref<GameObject> Confettis;
    float FinalFOV = 60;
    MaterialPtr ObstacleDefault;
    MaterialPtr ObstacleTransparent;

    void CamFollow();
    void Ending();
    void Fail() { _fail = true; }
    void ShowConfettis();
    bool IsFrozen() const { return _fail; }

    void Start() override;
    void FixedUpdate() override;

private:
    void CheckObstacle();

    float _offset = 0, _offsetY = 0, _offsetZ = 0;
    float _followSpeed = 0;
    float _followSpeedVertical = 0;
    float _targetAngle = 0;
    float _yOffset = 0;
    bool _fail = false;
    Ref<GameObject> _lastObstacle;
    float _targetFOV = 0;
    const int _layerMask = 128;
};
