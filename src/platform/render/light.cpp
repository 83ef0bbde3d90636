/*
 * Keeps each light in a registry for its lifetime, so Sun can walk it for the first one active and
 * enabled.
 */
#include "platform/render/light.h"

#include "platform/render/component_registry.h"

Light::Light() { ComponentRegistry<Light>::Add(this); }
Light::~Light() { ComponentRegistry<Light>::Remove(this); }

Vector3 Light::Direction() const { return glm::normalize(transform().Forward()); }

Light* Light::Sun() {
    for (Light* l : All())
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

const std::vector<Light*>& Light::All() { return ComponentRegistry<Light>::All(); }
