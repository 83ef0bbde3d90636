/*
 * Copies meshes into GL buffers on demand and hands the same entry back on later requests. Get
 * finds an entry by the mesh's address, checks through its weak pointer that it is still the same
 * mesh, and otherwise has Upload validate, interleave and measure it. A mesh that fails keeps an
 * entry with an index count of zero, so it is not tried or warned about again while it lives.
 * Prune drops the entries of dead meshes. Creating, releasing and destroying entries all need the
 * GL context current.
 */
#include "platform/render/gl_mesh_cache.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/engine/log.h"

namespace {
struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};

// Adding a half rounds to the nearest step: 0.5 gives 127.5 + 0.5, so 128, and 1 gives 255.5, cut
// to 255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, e] : _entries) Release(e);
}

void GlMeshCache::Release(Entry& e) {
    // GL ignores the name 0 here, so an entry whose upload failed can be released too.
    glDeleteVertexArrays(1, &e.vao);
    glDeleteBuffers(1, &e.vbo);
    glDeleteBuffers(1, &e.ibo);
    e = Entry{};
}

// The pointer survives later insertions, as unordered_map does not move its elements, but not a
// Prune after the mesh has died.
const GlMeshCache::Entry* GlMeshCache::Get(const MeshPtr& mesh) {
    if (!mesh) return nullptr;
    auto it = _entries.find(mesh.get());
    if (it != _entries.end()) {
        // A freed mesh's address can come back for a new one: the weak pointer tells them apart.
        if (!it->second.mesh.owner_before(mesh) && !mesh.owner_before(it->second.mesh))
            return it->second.indexCount > 0 ? &it->second : nullptr;
        Release(it->second);
    } else {
        it = _entries.emplace(mesh.get(), Entry{}).first;
    }
    Entry& e = it->second;
    // Set before Upload, so a mesh that fails is remembered as well.
    e.mesh = mesh;
    if (!Upload(*mesh, e)) return nullptr;
    return &e;
}

bool GlMeshCache::Upload(const Mesh& mesh, Entry& e) {
    try {
        mesh.Validate();
    } catch (const std::invalid_argument& err) {
        Log::Warning(std::string("not drawn: ") + err.what());
        return false;
    }
    if (mesh.indices.empty()) return false;
    std::vector<Vertex> vertices(mesh.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vertex& v = vertices[i];
        const Vector3 p = mesh.positions[i], n = mesh.normals[i];
        const Color c = mesh.HasColors() ? mesh.colors[i] : Color(1, 1, 1, 1);
        v = Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
    }
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ibo);
    // The vertex array records the index buffer and the attribute layout, so it is bound before
    // them and unbound once they are set.
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    e.indexCount = static_cast<GLsizei>(mesh.indices.size());
    e.boundsMin = mesh.BoundsMin();
    e.boundsMax = mesh.BoundsMax();
    e.convex = IsConvex(mesh);
    ++_uploads;
    return true;
}

bool GlMeshCache::IsConvex(const Mesh& mesh) {
    const float size = glm::length(mesh.BoundsMax() - mesh.BoundsMin());
    const float tolerance = size * 1e-4f;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vector3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                      c = mesh.positions[mesh.indices[t + 2]];
        const Vector3 n = glm::cross(b - a, c - a);  // outwards: front faces wind clockwise
        const float length = glm::length(n);
        if (!(length > 0)) continue;  // a sliver faces nowhere
        // The normal is not normalised, so the dot product is the distance times its length, and
        // the tolerance is scaled to match. A mesh 10 across allows 0.001 of distance.
        for (const Vector3& p : mesh.positions)
            if (glm::dot(n, p - a) > tolerance * length) return false;
    }
    return true;
}

void GlMeshCache::Prune() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.mesh.expired()) {
            Release(it->second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}
