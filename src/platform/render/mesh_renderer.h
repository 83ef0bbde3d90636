#pragma once
// Draws a mesh with a material at its object's transform.
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

class MeshRenderer : public Component {
public:
    // Settings
    MeshPtr mesh;
    MaterialPtr sharedMaterial;  // may be shared by many renderers
    bool castShadows = true;
    bool receiveShadows = true;
    // For drawing only: multiplies the alpha drawn, never the material's. Below 1 the mesh is
    // drawn blended; at 0 it is not drawn at all.
    float fade = 1;
    // A simpler mesh drawn instead of `mesh` from farFrom units ahead of the camera on, where
    // the detail is too small to see: a software renderer pays for every triangle it is given.
    MeshPtr farMesh;
    float farFrom = 0;

    MeshRenderer();
    ~MeshRenderer() override;

    // This renderer's own material: copied from sharedMaterial on first use, so changing it
    // leaves the shared one and every other renderer alone. Assigning sharedMaterial or
    // calling SetMaterial drops the copy.
    Material& material();
    // Replaces what this renderer draws with (e.g. a see-through material); drops its copy.
    void SetMaterial(MaterialPtr m);
    bool HasOwnMaterial() const;
    // The material drawn: the own copy when there is a current one, else the shared one (may be null).
    const Material* DrawnMaterial() const;

    static const std::vector<MeshRenderer*>& All();

private:
    std::shared_ptr<Material> _own;
    MaterialPtr _ownFrom;  // the shared material _own was copied from
};
