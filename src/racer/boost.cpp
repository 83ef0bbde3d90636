/*
 * Hides the pad at start by disabling its mesh renderer, if any.
 */
#include "racer/boost.h"

#include "platform/render/mesh_renderer.h"

void Boost::Start() {
    if (auto* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}
