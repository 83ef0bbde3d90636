// The closed-form trigger tests against Bullet itself: wherever they give an answer it is
// Bullet's, for the shapes as the world builds them (boxes with their margin, meshes of
// triangles), and the clear cases are answered without asking Bullet.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/shape_overlap.h"

namespace {
using Verdict = ShapeOverlap::Verdict;

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

// A collision world of two objects, asked as the physics world asks.
class Pair {
public:
    // The world is given the addresses of the members declared before it, so their order below has
    // to stay as it is.
    Pair() : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_config) {}

    bool Overlap(btCollisionShape& a, const btTransform& pa, btCollisionShape& b, const btTransform& pb) {
        // The objects are never added to the world: contactPairTest takes them directly, which
        // leaves nothing behind for the next pair.
        btCollisionObject x, y;
        x.setCollisionShape(&a);
        x.setWorldTransform(pa);
        y.setCollisionShape(&b);
        y.setWorldTransform(pb);
        struct Any : btCollisionWorld::ContactResultCallback {
            bool hit = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                // Only a negative distance is an overlap; a point reported at zero or with a gap
                // left is not.
                if (cp.getDistance() < 0) hit = true;
                return 0;
            }
        } any;
        _world.contactPairTest(&x, &y, any);
        return any.hit;
    }

private:
    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
};

// A box built as the world builds one: its margin a tenth of its thinnest half, at most 0.04.
struct Box {
    ShapeOverlap::Box shape;
    std::unique_ptr<btBoxShape> bullet;
    btTransform pose;

    Box(Vector3 centre, Quaternion turn, Vector3 half) {
        bullet = std::make_unique<btBoxShape>(Bt(half));
        // For half sizes of 1 the margin is the cap of 0.04; for a thinnest half of 0.05 it is
        // 0.005. The outer size stays the same, since Bullet takes the margin off the core inside
        // it.
        bullet->setMargin(std::min(0.04f, 0.1f * std::min({half.x, half.y, half.z})));
        pose = btTransform(btQuaternion(turn.x, turn.y, turn.z, turn.w), Bt(centre));
        shape.center = centre;
        // The axes are read back from Bullet's matrix and not from the quaternion, so both sides
        // work with the same rounded numbers. Its columns are the box's own axes in world space.
        const btMatrix3x3& m = pose.getBasis();
        for (int i = 0; i < 3; ++i) shape.axes[i] = Vector3(m.getColumn(i).x(), m.getColumn(i).y(), m.getColumn(i).z());
        // The half sizes are also read back from Bullet. They include the margin, so the sharp
        // core is half minus margin, as the near-touching test uses it.
        const btVector3 h = bullet->getHalfExtentsWithMargin();
        shape.half = Vector3(h.x(), h.y(), h.z());
        shape.margin = bullet->getMargin();
    }
};

struct Sphere {
    ShapeOverlap::Sphere shape;
    btSphereShape bullet;
    btTransform pose;
    Sphere(Vector3 centre, float radius) : shape{centre, radius}, bullet(radius) {
        pose.setIdentity();
        pose.setOrigin(Bt(centre));
    }
};

// One triangle as a mesh of the world, so that Bullet treats it as a mesh's triangle.
struct Triangle {
    ShapeOverlap::Triangle shape;
    std::vector<btScalar> vertices;
    std::vector<int> indices{0, 1, 2};
    // Bullet's array keeps pointers to the vertices and indices, and the mesh shape keeps one to
    // the array. Members are destroyed in reverse order, so each goes before what it points to.
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bullet;
    btTransform pose;

    Triangle(Vector3 a, Vector3 b, Vector3 c) {
        // The vertices must all be in place before their address is handed over, as a growing
        // vector may move its storage.
        for (Vector3 v : {a, b, c}) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        // One triangle and three vertices, with strides in bytes: three indices to a triangle and
        // three numbers to a vertex.
        array = std::make_unique<btTriangleIndexVertexArray>(1, indices.data(), 3 * static_cast<int>(sizeof(int)), 3,
                                                             vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        bullet = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        // The mesh's margin goes along with the corners, because Bullet thickens a triangle by it.
        // The pose is the identity, so the corners are already in world space.
        shape = {a, b, c, bullet->getMargin()};
        pose.setIdentity();
    }
};

class Random {
public:
    float Between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_gen); }
    Vector3 Point(float reach) { return {Between(-reach, reach), Between(-reach, reach), Between(-reach, reach)}; }
    // A rotation needs a quaternion of unit length, hence the scaling.
    Quaternion Turn() { return glm::normalize(Quaternion(Between(-1, 1), Between(-1, 1), Between(-1, 1), Between(-1, 1))); }

private:
    // The seed is fixed, so a failing sample number points to the same shapes in the next run.
    std::mt19937 _gen{20260101};
};

// Counts how the closed form answered; every answer it gave must be Bullet's.
struct Tally {
    int decided = 0, unsure = 0;
    void Check(Verdict v, bool bullet, const std::string& what) {
        // Unsure is a permitted answer, which hands the question to Bullet. It is counted rather
        // than failed, so that a test can still demand enough real answers.
        if (v == Verdict::Unsure) {
            ++unsure;
            return;
        }
        ++decided;
        EXPECT_EQ(v == Verdict::Overlap, bullet) << what;
    }
};

constexpr int Samples = 3000;
}  // namespace

TEST(ShapeOverlapTest, EveryAnswerIsBulletsForSpheresBoxesAndTriangles) {
    Pair pair;
    Random r;
    Tally spheres, sphereBox, boxes, sphereTriangle, boxTriangle;
    for (int i = 0; i < Samples; ++i) {
        // Centres and sizes are of the same order, so the samples hold both overlapping and
        // separate pairs.
        Sphere s(r.Point(2), r.Between(0.05f, 1.5f));
        Sphere t(r.Point(2), r.Between(0.05f, 1.5f));
        spheres.Check(ShapeOverlap::Test(s.shape, t.shape), pair.Overlap(s.bullet, s.pose, t.bullet, t.pose),
                      "spheres " + std::to_string(i));

        // A side may be sixty times as long as another, so thin plates and rods turn up along with
        // plain blocks.
        Box b(r.Point(1), r.Turn(), {r.Between(0.05f, 3), r.Between(0.05f, 3), r.Between(0.05f, 3)});
        sphereBox.Check(ShapeOverlap::Test(s.shape, b.shape), pair.Overlap(s.bullet, s.pose, *b.bullet, b.pose),
                        "sphere and box " + std::to_string(i));

        Box c(r.Point(3), r.Turn(), {r.Between(0.05f, 2), r.Between(0.05f, 2), r.Between(0.05f, 2)});
        boxes.Check(ShapeOverlap::Test(b.shape, c.shape), pair.Overlap(*b.bullet, b.pose, *c.bullet, c.pose),
                    "boxes " + std::to_string(i));

        // Shapes are reused within a round: the triangle meets the first sphere and the second
        // box, so five kinds of pair need only five shapes.
        Triangle tri(r.Point(3), r.Point(3), r.Point(3));
        sphereTriangle.Check(ShapeOverlap::Test(s.shape, tri.shape), pair.Overlap(s.bullet, s.pose, *tri.bullet, tri.pose),
                             "sphere and triangle " + std::to_string(i));
        boxTriangle.Check(ShapeOverlap::Test(c.shape, tri.shape), pair.Overlap(*c.bullet, c.pose, *tri.bullet, tri.pose),
                          "box and triangle " + std::to_string(i));
    }
    // Close calls are rare: nearly every pair is answered without Bullet.
    for (const Tally* t : {&spheres, &sphereBox, &boxes, &sphereTriangle, &boxTriangle}) EXPECT_GT(t->decided, t->unsure);
}

// Spheres sized to within a centimetre of touching a box or a triangle, either side: the
// band round the surface is where the answers could go wrong.
TEST(ShapeOverlapTest, NearTouchingSpheresGetBulletsAnswerToo) {
    Pair pair;
    Random r;
    Tally sphereBox, sphereTriangle;
    for (int i = 0; i < Samples; ++i) {
        Box b(r.Point(1), r.Turn(), {r.Between(0.1f, 3), r.Between(0.1f, 3), r.Between(0.1f, 3)});
        const Vector3 centre = r.Point(4);
        // Its distance from the rounded box: from the core, less the margin.
        const glm::mat3 back = glm::transpose(b.shape.axes);
        // The axes are orthonormal, so their transpose undoes the turn and gives the sphere's
        // centre in the box's own frame.
        const Vector3 local = back * (centre - b.shape.center);
        const Vector3 core = b.shape.half - b.shape.margin;
        // With half sizes of 1 and a margin of 0.04 the core is 0.96; a centre at (2, 0, 0) is
        // 1.04 from it, so the gap is 1. A centre inside the core gives minus the margin, which
        // the check below leaves out.
        const float gap = glm::length(glm::max(glm::abs(local) - core, Vector3(0))) - b.shape.margin;
        const float radius = gap + r.Between(-0.01f, 0.01f);
        // Centres in or almost on the box are skipped, as no sphere of a useful size would just
        // touch it from there.
        if (gap > 0.02f && radius > 0.01f) {
            Sphere s(centre, radius);
            sphereBox.Check(ShapeOverlap::Test(s.shape, b.shape), pair.Overlap(s.bullet, s.pose, *b.bullet, b.pose),
                            "sphere and box " + std::to_string(i));
        }

        Triangle tri(r.Point(3), r.Point(3), r.Point(3));
        const Vector3 p = r.Point(4);
        // The nearest of many points of the triangle stands in for its distance.
        float nearest = INFINITY;
        // The grid keeps to u + v <= 60, the points inside the triangle, its edges and corners
        // included: 1891 of them.
        for (int u = 0; u <= 60; ++u)
            for (int v = 0; u + v <= 60; ++v) {
                const Vector3 q = tri.shape.a + (tri.shape.b - tri.shape.a) * (u / 60.0f) +
                                  (tri.shape.c - tri.shape.a) * (v / 60.0f);
                // Each sampled point lies on the triangle, so apart from rounding the result is
                // never less than the true distance, only slightly more.
                nearest = std::min(nearest, glm::length(q - p));
            }
        const float size = nearest + r.Between(-0.01f, 0.01f);
        if (nearest > 0.02f && size > 0.01f) {
            Sphere s(p, size);
            sphereTriangle.Check(ShapeOverlap::Test(s.shape, tri.shape),
                                 pair.Overlap(s.bullet, s.pose, *tri.bullet, tri.pose),
                                 "sphere and triangle " + std::to_string(i));
        }
    }
    // So near the surface many answers may be Unsure. It is enough here that some were given and
    // checked, where the test above asks for a majority.
    EXPECT_GT(sphereBox.decided, 0);
    EXPECT_GT(sphereTriangle.decided, 0);
}

TEST(ShapeOverlapTest, ClearCasesAreAnsweredWithoutBullet) {
    const Quaternion none(1, 0, 0, 0);
    // A turn about a slanted axis lines none of the box's axes up with the world's, so the cases
    // using it cannot pass by a test of upright boxes alone.
    const Quaternion turned = glm::angleAxis(0.7f, glm::normalize(Vector3(1, 2, 3)));
    // The verdicts are worked out as the table is filled. In the corner case the core ends at
    // 0.96, so the centre is 0.035 past it on each axis, 0.0606 in all; less the margin of 0.04
    // that leaves 0.0206, more than the radius of 0.01. The box over the triangle is clear at any
    // turn: its half diagonal is 0.693 and its centre is 0.7 up.
    const struct {
        const char* what;
        Verdict got, want;
    } cases[] = {
        {"a small sphere deep inside a big turned box",
         ShapeOverlap::Test(ShapeOverlap::Sphere{{0.5f, 0, 0}, 0.1f}, Box({0, 0, 0}, turned, {5, 2, 3}).shape),
         Verdict::Overlap},
        {"a sphere off a box's face",
         ShapeOverlap::Test(ShapeOverlap::Sphere{{2.2f, 0, 0}, 0.1f}, Box({0, 0, 0}, none, {2, 2, 2}).shape),
         Verdict::Apart},
        // Inside the sharp corner, outside the rounded one the world builds.
        {"a sphere in a box's corner, off its rounding",
         ShapeOverlap::Test(ShapeOverlap::Sphere{{0.995f, 0.995f, 0.995f}, 0.01f}, Box({0, 0, 0}, none, {1, 1, 1}).shape),
         Verdict::Apart},
        {"spheres a hair apart",
         ShapeOverlap::Test(ShapeOverlap::Sphere{{0, 0, 0}, 1}, ShapeOverlap::Sphere{{2.01f, 0, 0}, 1}), Verdict::Apart},
        {"a box inside another",
         ShapeOverlap::Test(Box({0, 0, 0}, turned, {0.4f, 0.4f, 0.4f}).shape, Box({1, 0, 0}, none, {5, 1, 2}).shape),
         Verdict::Overlap},
        {"boxes side by side with a gap",
         ShapeOverlap::Test(Box({0, 0, 0}, none, {1, 1, 1}).shape, Box({2.1f, 0, 0}, none, {1, 1, 1}).shape),
         Verdict::Apart},
        {"a sphere resting into a triangle",
         ShapeOverlap::Test(ShapeOverlap::Sphere{{0.2f, 0.1f, 0.2f}, 0.12f},
                            ShapeOverlap::Triangle{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, 0}),
         Verdict::Overlap},
        {"a sphere beside a triangle's edge",
         ShapeOverlap::Test(ShapeOverlap::Sphere{{-0.2f, 0, 0.5f}, 0.1f},
                            ShapeOverlap::Triangle{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, 0}),
         Verdict::Apart},
        {"a box floating over a triangle",
         ShapeOverlap::Test(Box({0.5f, 0.7f, 0.5f}, turned, {0.4f, 0.4f, 0.4f}).shape,
                            ShapeOverlap::Triangle{{-3, 0, -3}, {3, 0, -3}, {0, 0, 3}, 0}),
         Verdict::Apart},
        {"a box cutting a triangle",
         ShapeOverlap::Test(Box({0, 0.1f, 0}, turned, {0.4f, 0.4f, 0.4f}).shape,
                            ShapeOverlap::Triangle{{-3, 0, -3}, {3, 0, -3}, {0, 0, 3}, 0}),
         Verdict::Overlap},
    };
    // No case wants Unsure, so an undecided answer fails here, unlike in the sampled tests.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}
