/*
 * Adds a frame-time share of the turn, so speed doesn't depend on frame rate.
 */
#include "track/spinner.h"

#include "platform/engine/time.h"

void Spinner::Update() {
    Vector3 e = transform().LocalEulerAngles();
    e.y += DegreesPerSecond * Time::deltaTime();
    transform().SetLocalEulerAngles(e);
}
