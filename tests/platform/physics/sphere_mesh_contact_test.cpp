// The sphere-versus-mesh pair finds what Bullet's general convex-versus-mesh pair finds, to the
// bit: balls of several sizes dropped and rolled over a bumpy, turned field, across its seams
// and off its edge, move the same in two worlds that differ only in that pair, step by step,
// with the mesh made before the balls and after them.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/sphere_mesh_contact.h"
#include "support/bumps.h"

namespace {
struct Field {
    // Bullet reads the vertices and indices through the array without copying them, so these
    // members must outlive the shape. Being declared first, they are destroyed last.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;

    Field() {
        Bumps bump(11);
        constexpr int W = 16, D = 8;
        // The ground falls by 0.35 for each unit of x beneath its bumps, which keeps the balls
        // rolling towards the far edge.
        for (int i = 0; i <= W; ++i)
            for (int k = 0; k <= D; ++k)
                vertices.insert(vertices.end(), {static_cast<float>(i), 0.4f * bump() - 0.35f * i, k - 4.0f});
        // Vertices are stored in rows of D + 1 = 9, so at(2, 3) is 2 * 9 + 3 = 21.
        const auto at = [](int i, int k) { return i * (D + 1) + k; };
        // Each cell is split along one diagonal into two triangles with the same winding, 256 in
        // all. The shared edges are the seams the balls cross.
        for (int i = 0; i < W; ++i)
            for (int k = 0; k < D; ++k)
                indices.insert(indices.end(),
                               {at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k), at(i + 1, k + 1), at(i, k + 1)});
        array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(vertices.size() / 3), vertices.data(), 3 * static_cast<int>(sizeof(float)));
        shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    }
};

struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btSphereShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> balls;

    World(btBvhTriangleMeshShape& mesh, bool ours, bool meshFirst) {
        // This must come before any object is added: Bullet picks the algorithm when a pair is
        // first processed and then keeps it with the pair.
        if (ours) physics_detail::UseSphereMeshContacts(dispatcher);
        // The tilt and shift make the contact code work through a real transform; with an identity
        // pose, a mix-up of the two spaces would go unnoticed.
        btTransform pose(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.4f), btVector3(-3, 1, 2));
        ground.setWorldTransform(pose);
        ground.setCollisionShape(&mesh);
        ground.setFriction(0.8f);
        // Bullet orders the two sides of a pair by when they were added, so this decides whether
        // the mesh or the ball comes first. Both orders have to be handled.
        if (meshFirst) world.addCollisionObject(&ground);
        const float radii[] = {0.6f, 0.25f, 1.1f, 0.6f};
        for (int i = 0; i < 4; ++i) {
            shapes.push_back(std::make_unique<btSphereShape>(radii[i]));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(1, inertia);
            // The start points are given in the field's frame, at x = 1, 3.5, 6 and 8.5, and then
            // carried into the world by its pose.
            btTransform start(btQuaternion::getIdentity(), pose * btVector3(1.0f + 2.5f * i, 2.0f, -2.5f + 1.6f * i));
            motions.push_back(std::make_unique<btDefaultMotionState>(start));
            btRigidBody::btRigidBodyConstructionInfo info(1, motions.back().get(), shapes.back().get(), inertia);
            info.m_friction = 0.9f;
            balls.push_back(std::make_unique<btRigidBody>(info));
            // The sideways speed alternates in sign, so the balls cross the seams in different
            // directions.
            balls.back()->setLinearVelocity(btVector3(3.0f + i, 0, i % 2 ? 2.5f : -1.5f));
            // A ball that fell asleep would no longer be simulated, and the comparison would stop
            // testing anything.
            balls.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(balls.back().get());
        }
        if (!meshFirst) world.addCollisionObject(&ground);
    }
    // The world's destructor still reads what it holds, which its members after it take with them.
    ~World() {
        for (auto& b : balls) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }

    int GeneralPairs() {
        int n = 0;
        const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        // A pair that has no algorithm yet holds null, for which the cast gives null too, so it is
        // not counted.
        for (int i = 0; i < pairs.size(); ++i)
            if (dynamic_cast<btConvexConcaveCollisionAlgorithm*>(pairs[i].m_algorithm)) ++n;
        return n;
    }
    int Contacts() const {
        int n = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
            n += dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
        return n;
    }
};

// Only x, y and z are compared, as the fourth float carries no coordinate. Comparing bytes is
// stricter than ==, as it tells 0 from -0.
bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0; }

TEST(SphereMeshContactTest, BallsOnABumpyFieldMoveAsUnderBulletsOwnPairToTheBit) {
    for (const bool meshFirst : {true, false}) {
        SCOPED_TRACE(meshFirst ? "mesh made first" : "balls made first");
        // Both worlds read the same mesh, so it is declared first and outlives them.
        Field field;
        World bullet(*field.shape, false, meshFirst), ours(*field.shape, true, meshFirst);
        int contacts = 0, pairsUsed = 0;
        for (int step = 0; step < 300; ++step) {
            // With zero substeps Bullet advances by exactly the time given, in a single step and
            // without interpolation, so both worlds stay in lockstep.
            bullet.world.stepSimulation(1.0f / 60, 0);
            ours.world.stepSimulation(1.0f / 60, 0);
            // If our world fell back to the general pair, the test would only compare Bullet with
            // itself.
            ASSERT_EQ(ours.GeneralPairs(), 0);
            pairsUsed = std::max(pairsUsed, bullet.GeneralPairs());
            // Differing contact counts show up before they have visibly changed a ball's path, so
            // they are checked first.
            ASSERT_EQ(ours.Contacts(), bullet.Contacts()) << "step " << step;
            contacts += ours.Contacts();
            for (size_t i = 0; i < ours.balls.size(); ++i) {
                const btRigidBody& a = *bullet.balls[i];
                const btRigidBody& b = *ours.balls[i];
                // The check stops at the first difference, since all later steps would differ
                // because of it.
                ASSERT_TRUE(SameBits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()))
                    << "ball " << i << ", step " << step;
                ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity())) << "ball " << i << ", step " << step;
                ASSERT_TRUE(SameBits(a.getAngularVelocity(), b.getAngularVelocity())) << "ball " << i << ", step " << step;
            }
        }
        // The balls did meet the field, through Bullet's general pair in the one world.
        EXPECT_GT(contacts, 300);
        // Pairs come and go as balls roll on and off, so the highest count over the run is used.
        EXPECT_GT(pairsUsed, 0);
        // And rolled past its far edge.
        int off = 0;
        // The position is taken back into the field's frame, where the last row of vertices lies
        // at x = 16.
        for (const auto& ball : ours.balls)
            if (ours.ground.getWorldTransform().invXform(ball->getWorldTransform().getOrigin()).x() > 16) ++off;
        EXPECT_GT(off, 0);
    }
}
}  // namespace
