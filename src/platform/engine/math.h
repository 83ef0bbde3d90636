#pragma once
// Value types shared by every layer: vectors, rotations, colours.
// World frame: +Y up, +X down the track; angles in degrees, Euler order Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static Color FromHex(unsigned rgb, float a = 1);
    bool operator==(const Color&) const = default;
};

namespace Math {
constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
// Degrees wrapped into [0, 360).
float WrapAngle(float degrees);
// Rotation for Euler angles in degrees, applied about Z, then X, then Y.
Quaternion EulerToQuaternion(Vector3 degrees);
// Inverse of EulerToQuaternion, each angle wrapped into [0, 360).
Vector3 QuaternionToEuler(Quaternion q);
}  // namespace Math
