// A mesh's ray grid hands a ray straight along y the very triangles, in the very order,
// that Bullet's walk of the mesh's tree hands it: on a bumpy field with a roof over part of
// it, for rays down and up, short and long, through vertices, along edges and off the mesh.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/mesh_ray_grid.h"
#include "support/bumps.h"

namespace {
struct Visit {
    int part, triangle;
    btVector3 v[3];
    bool operator==(const Visit& o) const {
        return part == o.part && triangle == o.triangle && v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    }
};

struct Visits : btTriangleCallback {
    std::vector<Visit> seen;
    void processTriangle(btVector3* v, int part, int triangle) override {
        seen.push_back({part, triangle, {v[0], v[1], v[2]}});
    }
};

// A field of 12 x 9 unit quads with bumps, a roof over its middle, a wall standing on it
// and a triangle with no area.
struct Field {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;

    int Vertex(float x, float y, float z) {
        vertices.insert(vertices.end(), {x, y, z});
        return static_cast<int>(vertices.size() / 3) - 1;
    }
    void Triangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }

    Field() {
        Bumps bump(7);
        constexpr int W = 12, D = 9;
        int at[W + 1][D + 1];
        for (int i = 0; i <= W; ++i)
            for (int k = 0; k <= D; ++k) at[i][k] = Vertex(static_cast<float>(i) - 3, bump() - 0.3f * i, k - 4.5f);
        for (int i = 0; i < W; ++i)
            for (int k = 0; k < D; ++k) {
                Triangle(at[i][k], at[i + 1][k], at[i + 1][k + 1]);
                Triangle(at[i][k], at[i + 1][k + 1], at[i][k + 1]);
            }
        Triangle(Vertex(1, 2, -1), Vertex(5, 2.5f, -1), Vertex(3, 2.2f, 2));  // the roof
        Triangle(Vertex(2, -3, 0), Vertex(2, 3, 0), Vertex(4, 0, 0));         // a wall, edge-on to the rays
        Triangle(Vertex(0, 1, 0), Vertex(0, 1, 0), Vertex(1, 1, 1));          // no area
        array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(vertices.size() / 3), vertices.data(), 3 * static_cast<int>(sizeof(float)));
        shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    }
};
}  // namespace

TEST(MeshRayGridTest, AStraightRayMeetsWhatBulletsWalkMeetsInItsOrder) {
    Field field;
    const MeshRayGrid grid(*field.shape);
    std::vector<btVector3> spots;  // x and z of each ray
    // Through every vertex, and a hair to each side of it: inside the tree's rounded boxes of
    // the triangles there but outside their true ones.
    for (size_t v = 0; v + 2 < field.vertices.size(); v += 3)
        for (const float d : {0.0f, 1e-4f, -1e-4f}) {
            spots.emplace_back(field.vertices[v] + d, 0, field.vertices[v + 2]);
            spots.emplace_back(field.vertices[v], 0, field.vertices[v + 2] + d);
        }
    for (int i = -4; i <= 10; ++i)  // along the edges between quads, both ways
        for (int k = -6; k <= 6; ++k) {
            spots.emplace_back(i + 0.5f - 3, 0, k - 4.5f);
            spots.emplace_back(static_cast<float>(i) - 3, 0, k - 4.0f);
        }
    std::uint32_t seed = 11;
    for (int n = 0; n < 400; ++n) {  // anywhere, and off the mesh
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed % 20000) / 1000.0f - 5;
        seed = seed * 1664525u + 1013904223u;
        spots.emplace_back(x, 0, static_cast<float>(seed % 14000) / 1000.0f - 7);
    }
    struct Span {
        float from, to;
    };
    const Span spans[] = {{10, -10}, {10, -1000}, {3, 1.5f}, {-10, 10}, {0.2f, -0.2f}};
    int hits = 0;
    for (const btVector3& s : spots)
        for (const Span& span : spans) {
            const btVector3 from(s.x(), span.from, s.z()), to(s.x(), span.to, s.z());
            ASSERT_TRUE(MeshRayGrid::Along(from, to));
            Visits bullet, ours;
            field.shape->performRaycast(&bullet, from, to);
            grid.Raycast(ours, from, to);
            ASSERT_EQ(ours.seen, bullet.seen)
                << "at x " << s.x() << ", z " << s.z() << ", y " << span.from << " to " << span.to;
            hits += static_cast<int>(bullet.seen.size());
        }
    EXPECT_GT(hits, 1000) << "the rays reach the field";
}
