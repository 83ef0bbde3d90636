#pragma once
// What a ray met first. The pointers are valid for the current frame only.
#include "platform/engine/math.h"

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // unit length, facing the ray's origin
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
};
