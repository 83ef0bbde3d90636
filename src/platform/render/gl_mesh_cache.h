#pragma once
// Meshes on the GPU: each Mesh is uploaded the first time it is drawn and kept while it
// lives. Meshes are immutable, so an entry only goes when its mesh does.
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/render/mesh.h"

class GlMeshCache {
public:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        Vector3 boundsMin{0}, boundsMax{0};
        // Every vertex on or behind every face: from any side, no front face covers another.
        bool convex = false;
    };
    // Whether no front face of the mesh can lie in front of another, seen from anywhere.
    static bool IsConvex(const Mesh& mesh);

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The GPU copy of the mesh, uploading it on first use; nullptr for an empty or broken mesh.
    const Entry* Get(const MeshPtr& mesh);
    // Frees the copies of meshes nobody holds any more.
    void Prune();
    int Size() const { return static_cast<int>(_entries.size()); }
    // Meshes uploaded since the cache was made (a mesh drawn every frame counts once).
    int Uploads() const { return _uploads; }

private:
    static void Release(Entry& e);
    bool Upload(const Mesh& mesh, Entry& e);

    std::unordered_map<const Mesh*, Entry> _entries;
    int _uploads = 0;
};
