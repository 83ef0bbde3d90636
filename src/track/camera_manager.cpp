/*
 * Moves the camera by easing towards offsets measured once in Start. CamFollow closes part of the
 * remaining gap every physics step, so Ending only has to change targets and speeds for the view
 * to glide into its final framing. CheckObstacle then casts a ray from camera to focus and swaps
 * the material of what it meets. Fail stops both.
 */
#include "track/camera_manager.h"

#include "core/tags.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "track/cam_focus.h"

void CameraManager::Start() {
    const Vector3 f = CamFocus::Instance ? CamFocus::Instance->transform().Position() : Vector3(0);
    const Vector3 c = CameraActor->transform().Position();
    _offset = f.x - c.x;
    _offsetY = f.y - c.y;
    _offsetZ = f.z - c.z;
    _followSpeed = FollowSpeedGame;
    _followSpeedVertical = FollowSpeedVertical;
    // The angle and field of view start as their own targets, so neither eases until Ending
    // changes them.
    _targetAngle = CameraActor->transform().LocalEulerAngles().x;
    if (Confettis) Confettis->SetActive(false);
    _targetFOV = CameraActor->fieldOfView;
}

void CameraManager::FixedUpdate() {
    if (_fail || !CamFocus::Instance) return;
    CamFollow();
    // Only what is drawn changes: a run that draws no frame leaves it out.
    if (Engine::Get().framesDrawn) CheckObstacle();
}

void CameraManager::CamFollow() {
    if (!CamFocus::Instance) return;
    const float h = Time::fixedDeltaTime();
    Transform& cam = CameraActor->transform();
    const Vector3 f = CamFocus::Instance->transform().Position();
    const Vector3 c = cam.Position();
    Vector3 p = c;
    // With a starting offset of 10, a gap of 12, a speed of 5 and a step of 0.02, the camera moves
    // 2 * 0.02 * 5 = 0.2, leaving 11.8.
    if (float d = (f.x + XOffset) - c.x; d != _offset) p.x = c.x + (d - _offset) * h * _followSpeed;
    if (float d = (f.y + _yOffset) - c.y; d != _offsetY) p.y = c.y + (d - _offsetY) * h * _followSpeedVertical;
    if (FollowZ)
        if (float d = f.z * FollowZShare - c.z; d != _offsetZ) p.z = c.z + (d - _offsetZ) * h * _followSpeed;
    if (p != c) cam.SetPosition(p);
    const Vector3 e = cam.LocalEulerAngles();
    // No speed factor here or for the field of view: each step covers h of what remains, roughly
    // 63% in a second.
    if (e.x != _targetAngle) cam.SetLocalEulerAngles({e.x + (_targetAngle - e.x) * h, e.y, e.z});
    const float fov = CameraActor->fieldOfView;
    if (fov != _targetFOV) CameraActor->fieldOfView = fov + (_targetFOV - fov) * h;
}

void CameraManager::CheckObstacle() {
    const Vector3 f = CamFocus::Instance->transform().Position();
    const Vector3 c = CameraActor->transform().Position();
    const Vector3 toFocus = f - c;
    const float length = glm::length(toFocus);
    // Guards the division below when the camera sits exactly on the focus.
    if (length <= 0) return;
    RaycastHit hit;
    if (!Physics::Raycast(c, toFocus / length, length, _layerMask, hit)) return;
    GameObject& o = hit.rigidbody ? hit.rigidbody->gameObject() : *hit.gameObject;
    if (!_lastObstacle) {
        if (o.tag == tags::MainGround) return;
        _lastObstacle = o;
        if (auto* r = o.GetComponent<MeshRenderer>()) r->SetMaterial(ObstacleTransparent);
    } else if (!_lastObstacle.Same(&o)) {
        // Meeting anything else, the ground included, only gives the old obstacle its material
        // back; a new one turns see-through at a later check.
        if (auto* r = _lastObstacle->GetComponent<MeshRenderer>()) r->SetMaterial(ObstacleDefault);
        _lastObstacle = nullptr;
    }
}

void CameraManager::Ending() {
    _followSpeed = FollowSpeedFinal;
    _followSpeedVertical = FollowSpeedVerticalFinal;
    _targetAngle = FollowFinalAngle;
    _yOffset = YOffsetEnding;
    _targetFOV = FinalFOV;
}

void CameraManager::ShowConfettis() {
    if (Confettis) Confettis->SetActive(true);
}
