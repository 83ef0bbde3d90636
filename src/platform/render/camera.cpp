/*
 * Works out a camera's matrices afresh from its transform and settings on each call, so no cached
 * copy can go stale. World points reach the screen through the view and projection matrices;
 * pixels come back through EyeDirection, which undoes the same field of view and aspect at depth
 * 1. A change to the projection must therefore be made in both.
 */
#include "platform/render/camera.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "platform/engine/input.h"
#include "platform/render/component_registry.h"

Camera::Camera() { ComponentRegistry<Camera>::Add(this); }
Camera::~Camera() { ComponentRegistry<Camera>::Remove(this); }

const std::vector<Camera*>& Camera::All() { return ComponentRegistry<Camera>::All(); }

// Cameras are walked in creation order, so the earliest created wins a tie; null when none is
// active.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : All()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->gameObject().tag == MainTag) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::Aspect() const {
    const int h = Input::ScreenHeight();
    return h > 0 ? static_cast<float>(Input::ScreenWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4 Camera::ViewMatrix() const {
    // Scale does not change what a camera sees.
    const Quaternion r = transform().Rotation();
    // For a unit quaternion the conjugate is the inverse. The translation acts first, then the
    // turn.
    return glm::mat4_cast(glm::conjugate(r)) * glm::translate(Matrix4(1), -transform().Position());
}

Matrix4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, Aspect(), nearClip, farClip);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector4 eye = ViewMatrix() * Vector4(world, 1);
    Vector4 clip = ProjectionMatrix() * eye;
    // w equals the depth here, so a point level with the camera would divide by zero; the sign is
    // kept.
    if (std::fabs(clip.w) < 1e-6f) clip.w = clip.w < 0 ? -1e-6f : 1e-6f;
    const float w = static_cast<float>(Input::ScreenWidth()), h = static_cast<float>(Input::ScreenHeight());
    return Vector3((clip.x / clip.w + 1) * 0.5f * w, (clip.y / clip.w + 1) * 0.5f * h, eye.z);
}

namespace {
// Camera-space point at depth 1 through the pixel.
Vector3 EyeDirection(const Camera& cam, Vector2 screen) {
    const float w = static_cast<float>(Input::ScreenWidth()), h = static_cast<float>(Input::ScreenHeight());
    // With a width of 800, pixel 600 gives 2 * 600 / 800 - 1 = 0.5.
    const float ndcX = w > 0 ? 2 * screen.x / w - 1 : 0, ndcY = h > 0 ? 2 * screen.y / h - 1 : 0;
    const float t = std::tan(cam.fieldOfView * Math::Deg2Rad * 0.5f);
    return Vector3(ndcX * t * cam.Aspect(), ndcY * t, 1);
}
}  // namespace

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return transform().Position() + transform().Rotation() * (EyeDirection(*this, Vector2(screen)) * screen.z);
}

Camera::Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector3 eye = EyeDirection(*this, screen);
    const Quaternion r = transform().Rotation();
    // The near-plane origin needs the vector at depth 1, so only the direction is normalized.
    return Ray{transform().Position() + r * (eye * nearClip), glm::normalize(r * eye)};
}
