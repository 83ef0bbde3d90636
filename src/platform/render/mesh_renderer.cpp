/*
 * Registers each renderer for its lifetime and manages its private material copy. The copy
 * remembers its source, so assigning another sharedMaterial makes it stale without a call.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/component_registry.h"

MeshRenderer::MeshRenderer() { ComponentRegistry<MeshRenderer>::Add(this); }
MeshRenderer::~MeshRenderer() { ComponentRegistry<MeshRenderer>::Remove(this); }

bool MeshRenderer::HasOwnMaterial() const { return _own && _ownFrom == sharedMaterial; }

// Replaces a missing or stale copy. Without a shared material it makes a default one, and the null
// _ownFrom still counts as a match.
Material& MeshRenderer::material() {
    if (!HasOwnMaterial()) {
        _own = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>("Default");
        _own->name += " (Instance)";
        _ownFrom = sharedMaterial;
    }
    return *_own;
}

void MeshRenderer::SetMaterial(MaterialPtr m) {
    sharedMaterial = std::move(m);
    _own.reset();
    _ownFrom.reset();
}

const Material* MeshRenderer::DrawnMaterial() const { return HasOwnMaterial() ? _own.get() : sharedMaterial.get(); }

const std::vector<MeshRenderer*>& MeshRenderer::All() { return ComponentRegistry<MeshRenderer>::All(); }
