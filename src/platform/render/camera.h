#pragma once
// A perspective view of the scene. The camera looks along its transform's local +Z with local
// +Y up and local +X to the screen's right (left-handed: facing +X, the right is -Z).
// Screen points are pixels from the bottom-left corner of Input's screen size.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class Camera : public Component {
public:
    struct Ray {
        Vector3 origin;
        Vector3 direction;  // unit length
    };

    // Settings
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = ~0;  // layers drawn, one bit per layer

    Camera();
    ~Camera() override;

    // The tag that makes a camera the main one.
    static constexpr const char* MainTag = "MainCamera";
    // The first switched-on camera tagged MainTag, else the first switched-on camera.
    static Camera* main();
    static const std::vector<Camera*>& All();

    float Aspect() const;  // screen width over height
    // World to camera space: x right, y up, z depth ahead (left-handed).
    Matrix4 ViewMatrix() const;
    // Camera space to clip space, depth to [-1, 1] with z ahead; front faces stay clockwise on screen.
    Matrix4 ProjectionMatrix() const;

    // x, y in pixels; z = distance ahead of the camera in world units (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Inverse of WorldToScreenPoint: z is the depth ahead of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(Vector2 screen) const;
};
