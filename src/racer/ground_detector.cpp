/*
 * A stay on the ground layer sets the flag; an exit clears it until another ground collider's next
 * stay.
 */
#include "racer/ground_detector.h"

#include "platform/physics/collider.h"
#include "racer/ground_layer.h"

void GroundDetector::OnTriggerStay(Collider& other) {
    if (other.gameObject().layer == GroundLayer) _isOnGround = true;
}

void GroundDetector::OnTriggerExit(Collider& other) {
    if (other.gameObject().layer == GroundLayer) _isOnGround = false;
}
