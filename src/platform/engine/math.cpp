#include "platform/engine/math.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

Color Color::FromHex(unsigned rgb, float a) {
    return Color(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a);
}

namespace Math {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

namespace {
// Plus zero exactly: its turn is the identity to the last bit, so its sine and cosine are spared.
bool PlusZero(float f) { return std::bit_cast<std::uint32_t>(f) == 0; }
}  // namespace

float WrapAngle(float degrees) {
    if (PlusZero(degrees)) return degrees;
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Quaternion EulerToQuaternion(Vector3 d) {
    // Most turns are about one axis alone (pickups spin about the vertical every frame).
    const Quaternion none(1, 0, 0, 0);
    const Quaternion qx = PlusZero(d.x) ? none : glm::angleAxis(d.x * Deg2Rad, Vector3(1, 0, 0));
    const Quaternion qy = PlusZero(d.y) ? none : glm::angleAxis(d.y * Deg2Rad, Vector3(0, 1, 0));
    const Quaternion qz = PlusZero(d.z) ? none : glm::angleAxis(d.z * Deg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 QuaternionToEuler(Quaternion q) {
    // R = Ry * Rx * Rz; m[col][row] in glm.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);  // -R(1,2)
    float x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {                               // gimbal lock: fold Z into Y
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vector3(WrapAngle(x * Rad2Deg), WrapAngle(y * Rad2Deg), WrapAngle(z * Rad2Deg));
}

}  // namespace Math
