#include "platform/physics/sphere_mesh_contact.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

namespace {
// One pass over the triangles near the sphere. Each step below is the general pair's own,
// in its order: a triangle outside the sphere's box, or whose plane the sphere is wholly on
// one side of, farther than the contact threshold, is passed over; the rest are met by
// Bullet's sphere-triangle test into the pair's manifold, the triangle named on the result
// (the edge smoothing after each new contact reads it).
struct TriangleContacts : btTriangleCallback {
    btVector3 lo, hi;  // the sphere's box in the mesh's space, grown by the mesh's margin
    btMatrix3x3 sphereTurnBack;
    const btCollisionObjectWrapper* sphere = nullptr;
    const btCollisionObjectWrapper* mesh = nullptr;
    btManifoldResult* result = nullptr;
    const btDispatcherInfo* info = nullptr;
    btScalar triangleMargin = 0, threshold = 0, sphereMargin = 0;

    // The sphere wholly farther than the threshold beyond the plane through v0 facing along n.
    bool Beyond(const btVector3& n, const btVector3& v0) const {
        const btVector3 deepest = sphere->getWorldTransform() * Support(sphereTurnBack * n);
        return n.dot(v0) - n.dot(deepest) > threshold;
    }
    // The sphere's farthest point along a direction, in its own frame, as its shape works it
    // out: its margin (its radius) along the direction made unit. Some versions of Bullet add
    // that to a zero vector first, which can only turn a minus zero into a zero: not a
    // difference a plane test can see.
    btVector3 Support(const btVector3& direction) const {
        btVector3 unit = direction;
        if (unit.length2() < SIMD_EPSILON * SIMD_EPSILON) unit.setValue(-1, -1, -1);
        unit.normalize();
        return sphereMargin * unit;
    }

    void processTriangle(btVector3* triangle, int part, int index) override {
        if (!TestTriangleAgainstAabb2(triangle, lo, hi)) return;
        const btTransform& meshPose = mesh->getWorldTransform();
        const btVector3 v0 = meshPose * triangle[0];
        const btVector3 v1 = meshPose * triangle[1];
        const btVector3 v2 = meshPose * triangle[2];
        btVector3 n = (v1 - v0).cross(v2 - v0);
        n.normalize();
        if (Beyond(n, v0)) return;
        n *= btScalar(-1);
        if (Beyond(n, v0)) return;

        btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
        shape.setMargin(triangleMargin);
        btCollisionObjectWrapper one(mesh, &shape, mesh->getCollisionObject(), meshPose, part, index);
        const bool meshFirst = result->getBody0Internal() == mesh->getCollisionObject();
        const btCollisionObjectWrapper* whole = meshFirst ? result->getBody0Wrap() : result->getBody1Wrap();
        if (meshFirst) {
            result->setBody0Wrap(&one);
            result->setShapeIdentifiersA(part, index);
        } else {
            result->setBody1Wrap(&one);
            result->setShapeIdentifiersB(part, index);
        }
        // Only ever asked for contacts (closest-point queries have their own algorithms), so
        // the triangle's algorithm is Bullet's sphere-triangle one, filling the pair's manifold,
        // which the pass set on the result.
        auto* round = static_cast<btSphereShape*>(const_cast<btCollisionShape*>(sphere->getCollisionShape()));
        SphereTriangleDetector detector(round, &shape, threshold);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = btScalar(BT_LARGE_FLOAT);
        input.m_transformA = sphere->getWorldTransform();
        input.m_transformB = one.getWorldTransform();
        detector.getClosestPoints(input, *result, info->m_debugDraw, false);
        if (meshFirst)
            result->setBody0Wrap(whole);
        else
            result->setBody1Wrap(whole);
    }
};

class SphereMeshAlgorithm : public btActivatingCollisionAlgorithm {
public:
    SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, body0, body1), _swapped(swapped) {
        const btCollisionObjectWrapper* sphere = swapped ? body1 : body0;
        const btCollisionObjectWrapper* mesh = swapped ? body0 : body1;
        _manifold = m_dispatcher->getNewManifold(sphere->getCollisionObject(), mesh->getCollisionObject());
        m_dispatcher->clearManifold(_manifold);
    }
    ~SphereMeshAlgorithm() override {
        m_dispatcher->clearManifold(_manifold);
        m_dispatcher->releaseManifold(_manifold);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        TriangleContacts t;
        t.sphere = _swapped ? body1 : body0;
        t.mesh = _swapped ? body0 : body1;
        const auto* mesh = static_cast<const btConcaveShape*>(t.mesh->getCollisionShape());
        t.triangleMargin = mesh->getMargin();
        result->setPersistentManifold(_manifold);
        t.result = result;
        t.info = &info;
        const btTransform sphereInMesh = t.mesh->getWorldTransform().inverse() * t.sphere->getWorldTransform();
        t.sphere->getCollisionShape()->getAabb(sphereInMesh, t.lo, t.hi);
        const btScalar grow = t.triangleMargin + result->m_closestPointDistanceThreshold;
        const btVector3 by(grow, grow, grow);
        t.hi += by;
        t.lo -= by;
        // The same for every triangle of the pass: worked out once.
        t.sphereTurnBack = t.sphere->getWorldTransform().getBasis().inverse();
        t.sphereMargin = static_cast<const btSphereShape*>(t.sphere->getCollisionShape())->getMargin();
        t.threshold = _manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
        _manifold->setBodies(t.sphere->getCollisionObject(), t.mesh->getCollisionObject());
        mesh->processAllTriangles(&t, t.lo, t.hi);
        result->refreshContactPoints();
    }

    // This world steps discretely only.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold) manifolds.push_back(_manifold);
    }

private:
    btPersistentManifold* _manifold = nullptr;
    bool _swapped;
};

// The dispatcher's algorithm pool hands out blocks the size of its largest default
// algorithm, the general convex-versus-mesh one among them.
static_assert(sizeof(SphereMeshAlgorithm) <= sizeof(btConvexConcaveCollisionAlgorithm));

struct SphereMeshCreateFunc : btCollisionAlgorithmCreateFunc {
    explicit SphereMeshCreateFunc(bool swapped) { m_swapped = swapped; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereMeshAlgorithm));
        return new (memory) SphereMeshAlgorithm(info, body0, body1, m_swapped);
    }
};
}  // namespace

void physics_detail::UseSphereMeshContacts(btCollisionDispatcher& dispatcher) {
    static SphereMeshCreateFunc sphereFirst(false), meshFirst(true);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &sphereFirst);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &meshFirst);
}
