/*
 * Copies the main camera's position each frame, leaving rotation untouched.
 */
#include "track/camera_centred.h"

#include "platform/render/camera.h"

void CameraCentred::LateUpdate() {
    if (const Camera* cam = Camera::main()) transform().SetPosition(cam->transform().Position());
}
