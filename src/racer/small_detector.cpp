/*
 * Passes a landing probe's Index to its parent's DetectorMaster on each step it overlaps ground.
 */
#include "racer/small_detector.h"

#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "racer/detector_master.h"
#include "racer/ground_layer.h"

void SmallDetector::Start() {
    if (auto* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
    // The probe must hang under an object; its parent is used unchecked.
    _detectorMaster = transform().Parent()->gameObject().GetComponent<DetectorMaster>();
}

void SmallDetector::OnTriggerStay(Collider& other) {
    if (IsGroundSurface(other.gameObject())) _detectorMaster->Collide(Index);
}
