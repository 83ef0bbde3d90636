#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_overlap.h"

namespace {
// Collision filter groups. Triggers take part in no broadphase pair at all: their overlaps
// come from explicit queries after each step, which are exact per step (Bullet's persistent
// manifolds would report a trigger's exit late).
constexpr int GroupDynamic = 1, GroupStatic = 2, GroupKinematic = 4, GroupSensor = 64;
constexpr int MaskDynamic = GroupDynamic | GroupStatic | GroupKinematic;

// What a btCollisionObject's user pointer refers to.
constexpr int KindCollider = 1, KindBody = 2;

// Two solids touch while their closest points are at most this far apart.
constexpr float TouchGap = 0.01f;

// Our track meshes may be wound either way: let the edge fix work from both sides.
constexpr int EdgeAdjustFlags = BT_TRIANGLE_CONVEX_DOUBLE_SIDED | BT_TRIANGLE_CONCAVE_DOUBLE_SIDED;

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion Quat(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

btVector3 Factors(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return {HasConstraint(c, x) ? 0.0f : 1.0f, HasConstraint(c, y) ? 0.0f : 1.0f, HasConstraint(c, z) ? 0.0f : 1.0f};
}

float Combine(float a, float b, int modeA, int modeB) {
    switch (static_cast<PhysicMaterialCombine>(std::max(modeA, modeB))) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        default: return (a + b) * 0.5f;
    }
}

// Bullet multiplies surface values by default; we combine them per material.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return Combine(a->getFriction(), b->getFriction(), a->getUserIndex2(), b->getUserIndex2());
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return Combine(a->getRestitution(), b->getRestitution(), a->getUserIndex3(), b->getUserIndex3());
}

// The edge fix turns a seam contact's normal into the face normal but keeps the point it
// found near the seam, off the bottom of a round body: its lever arm then couples the
// normal impulse with the spin and a rolling wheel hops. For round bodies rolling on their
// side the contact is rebuilt where the face really meets them: their lowest point along
// the normal, at its true distance from the face's plane.
void SnapRoundContact(btManifoldPoint& cp, const btCollisionObjectWrapper* round, const btCollisionObjectWrapper* mesh) {
    const btCollisionShape* shape = round->getCollisionShape();
    const int type = shape->getShapeType();
    const btMatrix3x3& basis = round->getWorldTransform().getBasis();
    if (type == CYLINDER_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE) {
        const int axis = type == CYLINDER_SHAPE_PROXYTYPE ? static_cast<const btCylinderShape*>(shape)->getUpAxis()
                                                          : static_cast<const btCapsuleShape*>(shape)->getUpAxis();
        if (std::abs(basis.getColumn(axis).dot(cp.m_normalWorldOnB)) > 0.1f) return;  // not on its side
    } else if (type != SPHERE_SHAPE_PROXYTYPE) {
        return;
    }
    const auto* tri = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
    btVector3 normal;
    tri->calcNormal(normal);
    normal = mesh->getWorldTransform().getBasis() * normal;
    if (normal.dot(cp.m_normalWorldOnB) < 0) normal = -normal;
    if (normal.dot(cp.m_normalWorldOnB) < 0.9999f) return;  // a true edge: leave it
    const auto* convex = static_cast<const btConvexShape*>(shape);
    const btVector3 lowest = round->getWorldTransform() * convex->localGetSupportingVertex(basis.transpose() * -normal);
    const btVector3 onPlane = mesh->getWorldTransform() * tri->m_vertices1[0];
    cp.m_normalWorldOnB = normal;
    cp.m_distance1 = (lowest - onPlane).dot(normal);
    cp.m_positionWorldOnA = lowest;
    cp.m_positionWorldOnB = lowest - normal * cp.m_distance1;
    cp.m_localPointA = round->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = mesh->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Convex-versus-mesh manifolds put the mesh second.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int partId1, int index1) {
    if (w1->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
        w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1, EdgeAdjustFlags);
        SnapRoundContact(cp, w0, w1);
    }
    return true;
}

struct StepHook {
    std::shared_ptr<PhysicsWorld> world;
    void operator()(float dt) const { world->Step(dt); }
};
}  // namespace

// ---------------------------------------------------------------- records

enum class Role { None, Static, Sensor, Part };

struct MeshStore {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edges;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    const GameObject* owner = nullptr;  // the collider's object and transform, asked for often
    const Transform* pose = nullptr;
    std::uint32_t serial = 0;
    Role role = Role::None;
    bool built = false;
    // As built:
    Collider::Geometry geometry;
    Vector3 scale{1, 1, 1};
    bool trigger = false;
    PhysicMaterial material;
    MeshStore mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static and trigger colliders
    BodyRecord* body = nullptr;                 // part of this body's shape
    BodyRecord* attached = nullptr;             // nearest body in the world on this object or above
    unsigned version = 0;  // of the transform, as last seen (at first, as it joined)
    bool moved = false;    // its transform changed since it joined: it follows a moving one
    // The hierarchy and the bodies as they were when its place was last worked out.
    unsigned placedHierarchy = ~0u, placedGeneration = ~0u;
    // A moving one's overlaps with the things that hold still, kept while it stays where it
    // was (a box that only turns about its centre, if they hold for any turn) and they do.
    struct Kept {
        unsigned still = ~0u;  // the world's count of changes to things that hold still
        const btCollisionShape* shape = nullptr;
        btTransform pose;
        bool anyTurn = false;
        std::vector<Collider*> overlaps;
    } kept;
    // A moving sphere's neighbourhood: the things that hold still in a region it moves
    // about in for a few steps, and the triangles there of the meshes among them.
    struct Near {
        struct Triangle {
            btVector3 v[3];
            btVector3 lo, hi;
        };
        struct Mesh {
            const btCollisionObject* object;
            std::vector<Triangle> triangles;  // in the mesh's frame
        };
        unsigned still = ~0u;
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        std::vector<const btCollisionObject*> things;
        std::vector<Mesh> meshes;
    } near;
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    std::uint32_t serial = 0;
    std::unique_ptr<btEmptyShape> empty = std::make_unique<btEmptyShape>();
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> parts;
    bool dirty = true;  // shape to rebuild before it may re-enter the world
    bool inWorld = false;
    bool kinematic = false;
    unsigned writtenVersion = 0;
    // As applied:
    float mass = 1;
    bool gravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Pending for the coming step:
    Vector3 force{0, 0, 0}, torque{0, 0, 0};
    bool moving = false;
    Vector3 moveTo{0, 0, 0};
};

namespace {
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // A static collider that hangs under a body never collides with that body.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && !UnderBody(a, b) && !UnderBody(b, a);
    }

private:
    static bool UnderBody(const btCollisionObject* a, const btCollisionObject* b) {
        if (a->getUserIndex() != KindCollider) return false;
        const auto* rec = static_cast<const ColliderRecord*>(a->getUserPointer());
        return rec->attached && rec->attached->body.get() == b;
    }
};

float SafeMass(float m) { return std::max(m, 1e-4f); }

btTransform PoseOf(const Transform& t) { return btTransform(Bt(t.Rotation()), Bt(t.Position())); }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool MinusZero(float f) { return f == 0 && std::signbit(f); }

// Where a point of the collider's frame is in the world. The centre itself is the
// transform's own position, which the transform keeps: the same sum to the last bit, as
// long as the scale and rotation are finite and no coordinate is minus zero.
Vector3 WorldPoint(const Transform& t, Vector3 local) {
    if (local == Vector3(0)) {
        const Vector3 p = t.LocalPosition();
        const Quaternion q = t.LocalRotation();
        if (!MinusZero(p.x) && !MinusZero(p.y) && !MinusZero(p.z) && Finite(t.LocalScale()) &&
            Finite(Vector3(q.x, q.y, q.z)) && std::isfinite(q.w))
            return t.Position();
    }
    return t.TransformPoint(local);
}

btTransform ColliderPose(const Collider& c, const Collider::Geometry& g) {
    const Transform& t = c.transform();
    const Vector3 origin = g.kind == Collider::Geometry::Kind::Mesh ? t.Position() : WorldPoint(t, g.center);
    return btTransform(Bt(t.Rotation()), Bt(origin));
}

void SetSurface(btCollisionObject& o, const PhysicMaterial& m) {
    o.setFriction(m.friction);
    o.setRestitution(m.bounciness);
    o.setUserIndex2(static_cast<int>(m.frictionCombine));
    o.setUserIndex3(static_cast<int>(m.bounceCombine));
}

std::unique_ptr<btCollisionShape> BuildMesh(const Collider::Geometry& g, Vector3 scale, MeshStore& mesh) {
    mesh = MeshStore{};
    const auto& verts = *g.vertices;
    const auto& idx = *g.indices;
    for (const Vector3& v : verts)
        for (int k = 0; k < 3; ++k) mesh.vertices.push_back(v[k] * scale[k]);
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector3 a = verts[idx[i]] * scale, b = verts[idx[i + 1]] * scale, c = verts[idx[i + 2]] * scale;
        if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) continue;  // the edge fix cannot take slivers
        for (int k = 0; k < 3; ++k) mesh.indices.push_back(static_cast<int>(idx[i + static_cast<size_t>(k)]));
    }
    if (mesh.indices.empty()) return std::make_unique<btEmptyShape>();
    mesh.array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(verts.size()), mesh.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.array.get(), true);
    mesh.edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), mesh.edges.get());
    return shape;
}

std::unique_ptr<btCollisionShape> BuildShape(const Collider::Geometry& g, Vector3 scale, MeshStore& mesh) {
    using Kind = Collider::Geometry::Kind;
    constexpr float Tiny = 1e-4f;
    const Vector3 s = glm::abs(scale);
    switch (g.kind) {
        case Kind::Box: {
            const Vector3 half = glm::max(glm::abs(g.size) * s * 0.5f, Vector3(Tiny));
            auto box = std::make_unique<btBoxShape>(Bt(half));
            box->setMargin(std::min(0.04f, 0.1f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(Tiny, std::abs(g.radius) * std::max({s.x, s.y, s.z})));
        case Kind::Capsule: {
            const int a = std::clamp(g.direction, 0, 2);
            const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            const float r = std::max(Tiny, std::abs(g.radius) * across);
            const float straight = std::max(0.0f, std::abs(g.height) * s[a] - 2 * r);
            if (a == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
            if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
            return std::make_unique<btCapsuleShape>(r, straight);
        }
        case Kind::Cylinder: {
            const float r = std::max(Tiny, std::abs(g.radius) * std::max(s.x, s.z));
            const float half = std::max(Tiny, std::abs(g.height) * s.y * 0.5f);
            auto cyl = std::make_unique<btCylinderShape>(btVector3(r, half, r));
            cyl->setMargin(std::min(0.04f, 0.1f * std::min(r, half)));
            return cyl;
        }
        case Kind::Mesh: return BuildMesh(g, scale, mesh);
    }
    return std::make_unique<btEmptyShape>();
}
}  // namespace

// ---------------------------------------------------------------- the world

struct PhysicsWorld::Impl {
    enum class EventKind { Enter, Stay, Exit, Collision };
    struct Pair {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        bool announced;  // enter delivered
    };
    struct Event {
        std::uint64_t key;
        EventKind kind;
        Collider* a;
        Collider* b;
    };
    struct Found {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        bool operator<(const Found& o) const { return key < o.key; }
    };

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRecord>> colliders;  // by serial
    std::vector<std::unique_ptr<BodyRecord>> bodies;         // by serial
    std::vector<Pair> pairs;                                 // current trigger overlaps, by key
    bool structureDirty = false;
    int sending = 0;                // callbacks under way
    std::vector<Pair> pendingExits; // of colliders that left while callbacks were under way
    Vector3 gravity{0, 0, 0};
    long long steps = 0;
    // Working lists of a step, kept to spare their allocations.
    std::vector<const btCollisionObject*> candidates;
    std::vector<const btDbvtNode*> walk;
    std::vector<btCollisionObject*> rayTargets;
    std::vector<ColliderRecord*> moving;
    struct Extent {
        btVector3 lo, hi;
        ColliderRecord* rec;
    };
    std::vector<Extent> extents;
    unsigned stillChanges = 0;  // bumped whenever anything that holds still changes in the world
    std::vector<Found> overlaps, touches;
    std::vector<Pair> next;
    std::vector<Event> events;

    Impl() {
        gContactAddedCallback = ContactAdded;
        gCalculateCombinedFrictionCallback = CombineFriction;
        gCalculateCombinedRestitutionCallback = CombineRestitution;
        world.setForceUpdateAllAabbs(false);  // statics are updated when they move
        gravity = Physics::gravity;
        world.setGravity(Bt(gravity));
    }

    ~Impl() {
        // Every member leaves before the world goes; this only guards against a stray one.
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& c : colliders)
            if (c->object) world.removeCollisionObject(c->object.get());
    }

    static std::uint64_t Key(const Collider* a, const Collider* b) {
        return (static_cast<std::uint64_t>(a->Serial()) << 32) | b->Serial();
    }

    // ------------------------------------------------------------ membership

    template <class R>
    static void InsertBySerial(std::vector<std::unique_ptr<R>>& v, std::unique_ptr<R> r) {
        auto at = std::lower_bound(v.begin(), v.end(), r->serial,
                                   [](const std::unique_ptr<R>& x, std::uint32_t s) { return x->serial < s; });
        v.insert(at, std::move(r));
    }
    template <class R>
    static void EraseRecord(std::vector<std::unique_ptr<R>>& v, const R* r) {
        auto at = std::lower_bound(v.begin(), v.end(), r->serial,
                                   [](const std::unique_ptr<R>& x, std::uint32_t s) { return x->serial < s; });
        if (at != v.end() && at->get() == r) v.erase(at);
    }

    void Join(Collider& c) {
        auto rec = std::make_unique<ColliderRecord>();
        rec->collider = &c;
        rec->serial = c.Serial();
        rec->owner = &c.gameObject();
        rec->pose = &c.transform();
        rec->version = rec->pose->Version();
        c._record = rec.get();
        InsertBySerial(colliders, std::move(rec));
        structureDirty = true;
    }

    void Leave(Collider& c, bool deliverExits) {
        ColliderRecord* rec = c._record;
        if (!rec) return;
        Teardown(*rec);
        c._record = nullptr;
        EraseRecord(colliders, rec);
        std::vector<Pair> ended;
        std::erase_if(pairs, [&](const Pair& p) {
            if (p.a != &c && p.b != &c) return false;
            ended.push_back(p);
            return true;
        });
        if (!deliverExits) return;
        for (const Pair& p : ended) {
            if (!p.announced) continue;
            // Inside a callback the exit waits until the event under way has reached both sides.
            if (sending > 0)
                pendingExits.push_back(p);
            else
                Send(EventKind::Exit, *p.a, *p.b);
        }
    }

    void Join(Rigidbody& rb) {
        auto rec = std::make_unique<BodyRecord>();
        rec->rb = &rb;
        rec->serial = rb.Serial();
        rec->kinematic = rb.IsKinematic();
        rec->mass = SafeMass(rb.mass);
        btRigidBody::btRigidBodyConstructionInfo info(rec->kinematic ? 0 : rec->mass, nullptr, rec->empty.get());
        rec->body = std::make_unique<btRigidBody>(info);
        btRigidBody& b = *rec->body;
        b.setUserPointer(rec.get());
        b.setUserIndex(KindBody);
        b.setCenterOfMassTransform(PoseOf(rb.transform()));
        b.setLinearVelocity(Bt(rb._velocity));
        b.setAngularVelocity(Bt(rb._angularVelocity));
        // Our own damping law replaces Bullet's.
        b.setDamping(0, 0);
        b.setSleepingThresholds(0, 0);
        b.forceActivationState(DISABLE_DEACTIVATION);
        rec->writtenVersion = rb.transform().Version();
        rb._record = rec.get();
        InsertBySerial(bodies, std::move(rec));
        structureDirty = true;
    }

    void Leave(Rigidbody& rb) {
        BodyRecord* rec = rb._record;
        if (!rec) return;
        rb._velocity = Vec(rec->body->getLinearVelocity());
        rb._angularVelocity = Vec(rec->body->getAngularVelocity());
        if (rec->inWorld) world.removeRigidBody(rec->body.get());
        for (ColliderRecord* part : rec->parts) {
            part->body = nullptr;
            part->built = false;  // rebuilt as a static collider if it stays
        }
        for (auto& c : colliders)
            if (c->attached == rec) {
                c->attached = nullptr;
                ++stillChanges;
            }
        rb._record = nullptr;
        EraseRecord(bodies, rec);
        structureDirty = true;
    }

    // ------------------------------------------------------------ colliders

    void Teardown(ColliderRecord& rec) {
        ++stillChanges;
        if (rec.object) {
            world.removeCollisionObject(rec.object.get());
            rec.object.reset();
        }
        if (rec.body) {
            std::erase(rec.body->parts, &rec);
            TakeOut(*rec.body);
            rec.body = nullptr;
        }
        rec.shape.reset();
        rec.mesh = MeshStore{};
        rec.built = false;
        rec.role = Role::None;
    }

    struct Placement {
        Role role;
        BodyRecord* own;       // body on the collider's own object
        BodyRecord* attached;  // nearest body on this object or above
    };

    static Placement Place(ColliderRecord& rec) {
        const Collider& c = *rec.collider;
        Placement p{Role::Static, nullptr, nullptr};
        if (Rigidbody* rb = c.AttachedRigidbody()) {
            p.attached = rb->_record;
            if (&rb->gameObject() == &c.gameObject()) p.own = rb->_record;
        }
        rec.placedHierarchy = Transform::HierarchyVersion();
        rec.placedGeneration = Rigidbody::_generation;
        if (c.isTrigger)
            p.role = Role::Sensor;
        else if (p.own && rec.geometry.kind != Collider::Geometry::Kind::Mesh)
            p.role = Role::Part;
        return p;
    }

    void Build(ColliderRecord& rec, const Placement& at, Vector3 scale) {
        ++stillChanges;
        Collider& c = *rec.collider;
        rec.role = at.role;
        rec.scale = scale;
        rec.trigger = c.isTrigger;
        rec.built = true;
        rec.shape = BuildShape(rec.geometry, scale, rec.mesh);
        if (at.role == Role::Part) {
            rec.body = at.own;
            at.own->parts.push_back(&rec);
            TakeOut(*at.own);
        } else {
            rec.object = std::make_unique<btCollisionObject>();
            btCollisionObject& o = *rec.object;
            o.setCollisionShape(rec.shape.get());
            o.setWorldTransform(ColliderPose(c, rec.geometry));
            o.setUserPointer(&rec);
            o.setUserIndex(KindCollider);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (at.role == Role::Sensor) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (rec.geometry.kind == Collider::Geometry::Kind::Mesh)
                flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
            o.setCollisionFlags(flags);
            o.forceActivationState(ISLAND_SLEEPING);  // like Bullet's own statics; moves update the AABB
            const bool sensor = at.role == Role::Sensor;
            world.addCollisionObject(&o, sensor ? GroupSensor : GroupStatic, sensor ? 0 : GroupDynamic);
        }
        ApplySurface(rec);
    }

    void ApplySurface(ColliderRecord& rec) {
        rec.material = rec.collider->material;
        if (rec.object) SetSurface(*rec.object, rec.material);
        if (rec.body && !rec.body->parts.empty() && rec.body->parts.front() == &rec)
            SetSurface(*rec.body->body, rec.material);
    }

    void SyncCollider(ColliderRecord& rec, bool structure) {
        Collider& c = *rec.collider;
        const Collider::Geometry g = c.Describe();
        const Transform& t = *rec.pose;
        const unsigned v = t.Version();
        const bool poseChanged = v != rec.version;
        if (poseChanged && !rec.moved) {
            rec.moved = true;  // from now on it is one of the moving ones
            ++stillChanges;
        }
        bool rebuild = !rec.built || !(g == rec.geometry) || c.isTrigger != rec.trigger;
        Vector3 scale = rec.scale;
        if (poseChanged || !rec.built) {
            scale = t.LossyScale();
            if (scale != rec.scale) rebuild = true;
        }
        // Its body changes only with the hierarchy or the bodies around it.
        const bool replace = structure || rebuild || rec.placedHierarchy != Transform::HierarchyVersion() ||
                             rec.placedGeneration != Rigidbody::_generation;
        if (replace) {
            if (rebuild) rec.geometry = g;
            const Placement at = Place(rec);
            if (at.attached != rec.attached) ++stillChanges;
            rec.attached = at.attached;
            if (at.role != rec.role || (at.role == Role::Part && at.own != rec.body)) rebuild = true;
            if (rebuild) {
                Teardown(rec);
                rec.geometry = g;
                Build(rec, at, scale);
            }
        }
        if (poseChanged && !rebuild && rec.object) {
            const btTransform pose = ColliderPose(c, rec.geometry);
            if (!(pose == rec.object->getWorldTransform())) {
                rec.object->setWorldTransform(pose);
                if (rec.role == Role::Sensor)
                    UpdateSensorAabb(*rec.object);
                else
                    world.updateSingleAabb(rec.object.get());
            }
        }
        rec.version = v;
        if (!(c.material == rec.material)) ApplySurface(rec);
    }

    // ------------------------------------------------------------ bodies

    // Out of the Bullet world until its shape is rebuilt.
    void TakeOut(BodyRecord& br) {
        if (br.inWorld) world.removeRigidBody(br.body.get());
        br.inWorld = false;
        br.dirty = true;
    }

    btVector3 Inertia(const BodyRecord& br, float m) const {
        if (br.parts.empty()) return btVector3(0.1f, 0.1f, 0.1f) * m;  // a ball of half a unit
        btVector3 sum(0, 0, 0);
        const float share = m / static_cast<float>(br.parts.size());
        for (const ColliderRecord* p : br.parts) {
            btVector3 local;
            p->shape->calculateLocalInertia(share, local);
            // Parallel axes: each part's share sits at its centre.
            const btVector3 d = Bt(p->geometry.center * p->scale);
            local += share * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                       d.x() * d.x() + d.y() * d.y());
            sum += local;
        }
        return sum;
    }

    void ApplyMass(BodyRecord& br) {
        btRigidBody& b = *br.body;
        br.mass = SafeMass(br.rb->mass);
        if (br.kinematic) {
            b.setMassProps(0, btVector3(0, 0, 0));
            b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setMassProps(br.mass, Inertia(br, br.mass));
        }
        b.updateInertiaTensor();
    }

    void ApplyFactors(BodyRecord& br) {
        using C = RigidbodyConstraints;
        br.constraints = br.rb->constraints;
        br.body->setLinearFactor(Factors(br.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
        br.body->setAngularFactor(Factors(br.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
    }

    void ApplyGravity(BodyRecord& br) {
        btRigidBody& b = *br.body;
        br.gravity = br.rb->useGravity;
        if (br.gravity) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(Bt(gravity));
        } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
    }

    void PutIn(BodyRecord& br) {
        btRigidBody& b = *br.body;
        ApplyGravity(br);
        if (br.kinematic)
            world.addRigidBody(&b, GroupKinematic, GroupDynamic);
        else
            world.addRigidBody(&b, GroupDynamic, MaskDynamic);
        b.forceActivationState(DISABLE_DEACTIVATION);
        ApplyFactors(br);
        br.inWorld = true;
    }

    void Rebuild(BodyRecord& br) {
        TakeOut(br);
        std::sort(br.parts.begin(), br.parts.end(),
                  [](const ColliderRecord* x, const ColliderRecord* y) { return x->serial < y->serial; });
        br.compound.reset();
        btCollisionShape* shape = br.empty.get();
        if (br.parts.size() == 1 && br.parts[0]->geometry.center == Vector3(0)) {
            shape = br.parts[0]->shape.get();
        } else if (!br.parts.empty()) {
            br.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(br.parts.size()));
            for (ColliderRecord* p : br.parts) {
                btTransform local;
                local.setIdentity();
                local.setOrigin(Bt(p->geometry.center * p->scale));
                br.compound->addChildShape(local, p->shape.get());
            }
            shape = br.compound.get();
        }
        br.body->setCollisionShape(shape);
        ApplyMass(br);
        if (!br.parts.empty()) SetSurface(*br.body, br.parts.front()->material);
        br.dirty = false;
        PutIn(br);
    }

    void SetKinematic(BodyRecord& br, bool kinematic) {
        btRigidBody& b = *br.body;
        const bool wasIn = br.inWorld;
        if (wasIn) world.removeRigidBody(&b);
        br.inWorld = false;
        br.kinematic = kinematic;
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        br.force = br.torque = Vector3(0);
        ApplyMass(br);
        b.setCenterOfMassTransform(PoseOf(br.rb->transform()));
        br.writtenVersion = br.rb->transform().Version();
        if (wasIn && !br.dirty) PutIn(br);
    }

    void SyncBody(BodyRecord& br) {
        Rigidbody& rb = *br.rb;
        if (br.dirty) Rebuild(br);
        if (!br.kinematic && SafeMass(rb.mass) != br.mass) ApplyMass(br);
        if (rb.useGravity != br.gravity) ApplyGravity(br);
        if (rb.constraints != br.constraints) ApplyFactors(br);
        const unsigned v = rb.transform().Version();
        if (v != br.writtenVersion) {
            // Moved by code: a kinematic body follows; a dynamic one is placed there, velocity kept.
            // (A kinematic body keeps its last pose as the interpolation start, so Bullet
            // derives the velocity it pushes with.)
            if (br.kinematic)
                br.body->setWorldTransform(PoseOf(rb.transform()));
            else
                br.body->setCenterOfMassTransform(PoseOf(rb.transform()));
            if (br.inWorld) world.updateSingleAabb(br.body.get());
            br.writtenVersion = v;
        }
    }

    // A trigger's proxy pairs with nothing (its mask is empty), yet the pair search its moves
    // set off counts every leaf it meets, and that count decides which stale pairs the
    // broadphase drops next, and with them the order the solver meets contacts in. So the
    // broadphase moves the leaf without its search and is then given the same count, from
    // one lean walk of both trees.
    void UpdateSensorAabb(btCollisionObject& o) {
        const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
        const btDbvtNode* before = proxy->leaf;
        const btDbvtVolume volume = before->volume;
        const bool deferred = broadphase.m_deferedcollide;
        broadphase.m_deferedcollide = true;
        world.updateSingleAabb(&o);
        broadphase.m_deferedcollide = deferred;
        // The search runs exactly when the leaf was put elsewhere: a new node, or a new volume.
        const btDbvtNode* leaf = proxy->leaf;
        const bool searched = leaf != before || !(leaf->volume.Mins() == volume.Mins()) ||
                              !(leaf->volume.Maxs() == volume.Maxs());
        if (deferred || !searched) return;
        broadphase.m_newpairs += LeavesMeeting(leaf);
    }

    // How many leaves of the broadphase, itself aside, meet a leaf's volume.
    int LeavesMeeting(const btDbvtNode* leaf) {
        constexpr int Deep = 256;
        const btDbvtNode* stack[Deep];
        const btDbvtVolume& v = leaf->volume;
        int met = 0;
        for (const btDbvt& set : broadphase.m_sets) {
            if (!set.m_root) continue;
            int depth = 0;
            stack[depth++] = set.m_root;
            while (depth > 0) {
                const btDbvtNode* n = stack[--depth];
                if (!Intersect(n->volume, v)) continue;
                if (!n->isinternal()) {
                    met += n != leaf;
                } else if (depth + 2 <= Deep) {
                    stack[depth++] = n->childs[0];
                    stack[depth++] = n->childs[1];
                } else {  // a tree this deep is walked the slow way
                    met += LeavesMeetingBelow(n->childs[0], leaf) + LeavesMeetingBelow(n->childs[1], leaf);
                }
            }
        }
        return met;
    }

    static int LeavesMeetingBelow(const btDbvtNode* n, const btDbvtNode* leaf) {
        if (!Intersect(n->volume, leaf->volume)) return 0;
        if (!n->isinternal()) return n != leaf;
        return LeavesMeetingBelow(n->childs[0], leaf) + LeavesMeetingBelow(n->childs[1], leaf);
    }

    void Sync() {
        const bool structure = structureDirty;
        structureDirty = false;
        for (auto& rec : colliders) SyncCollider(*rec, structure);
        for (auto& br : bodies) SyncBody(*br);
    }

    // Before a ray: whatever moved takes its new place, as a full sync would put it, and
    // all that the ray may see is brought up to date. A trigger it cannot see that holds
    // still keeps any change of its settings for the coming step.
    // On the way it lists what the ray may hit (see RayTargets).
    void SyncForRay(unsigned layerMask, bool hitTriggers) {
        if (structureDirty) {
            Sync();
            RayTargets(layerMask, hitTriggers);
            return;
        }
        rayTargets.clear();
        const unsigned hierarchy = Transform::HierarchyVersion(), generation = Rigidbody::_generation;
        for (auto& rec : colliders) {
            const bool seen = OnLayers(*rec->owner, layerMask);
            if (seen || rec->role != Role::Sensor || rec->pose->Version() != rec->version ||
                rec->placedHierarchy != hierarchy || rec->placedGeneration != generation)
                SyncCollider(*rec, false);
            if (seen && rec->object && (hitTriggers || rec->role != Role::Sensor)) rayTargets.push_back(rec->object.get());
        }
        for (auto& br : bodies) {
            SyncBody(*br);
            if (br->inWorld && !br->parts.empty() && OnLayers(br->rb->gameObject(), layerMask))
                rayTargets.push_back(br->body.get());
        }
    }

    // ------------------------------------------------------------ step

    void Step(float dt) {
        ++steps;
        Sync();
        if (Physics::gravity != gravity) {
            gravity = Physics::gravity;
            world.setGravity(Bt(gravity));
        }
        for (auto& brp : bodies) {
            BodyRecord& br = *brp;
            if (!br.inWorld) continue;
            btRigidBody& b = *br.body;
            if (br.kinematic) {
                if (br.moving) {
                    br.rb->transform().SetPosition(br.moveTo);
                    btTransform pose = b.getWorldTransform();
                    pose.setOrigin(Bt(br.moveTo));
                    b.setWorldTransform(pose);
                    br.writtenVersion = br.rb->transform().Version();
                }
            } else {
                if (br.moving) {
                    // A position move is carried out at the start of the step: the body is put
                    // there with its velocity kept, and the step then moves it on from there.
                    btTransform pose = b.getWorldTransform();
                    pose.setOrigin(Bt(br.moveTo));
                    b.setCenterOfMassTransform(pose);
                    world.updateSingleAabb(&b);
                    br.moving = false;
                }
                if (br.force != Vector3(0)) b.applyCentralForce(Bt(br.force));
                if (br.torque != Vector3(0)) b.applyTorque(Bt(br.torque));
            }
            br.force = br.torque = Vector3(0);
        }

        world.stepSimulation(dt, 0, dt);
        for (auto& brp : bodies) {
            BodyRecord& br = *brp;
            if (!br.inWorld) {
                br.moving = false;
                continue;
            }
            if (br.kinematic) {
                br.moving = false;
                continue;
            }
            Rigidbody& rb = *br.rb;
            btRigidBody& b = *br.body;
            btVector3 v = b.getLinearVelocity() / (1 + std::max(0.0f, rb.drag) * dt);
            btVector3 w = b.getAngularVelocity() / (1 + std::max(0.0f, rb.angularDrag) * dt);
            v *= b.getLinearFactor();
            w *= b.getAngularFactor();
            const float maxW = std::max(0.0f, rb.maxAngularVelocity);
            if (w.length() > maxW) w *= maxW / w.length();
            b.setLinearVelocity(v);
            b.setAngularVelocity(w);
            const btTransform& pose = b.getWorldTransform();
            rb.transform().SetPosition(Vec(pose.getOrigin()));
            rb.transform().SetRotation(Quat(pose.getRotation()));
            br.writtenVersion = rb.transform().Version();
        }

        Sync();  // colliders under moved bodies, or moved by code, take their new poses
        Contacts();
        Deliver(events);
    }

    // ------------------------------------------------------------ contacts

    static Collider* PartOf(const BodyRecord& br, const btCollisionShape* shape) {
        for (const ColliderRecord* p : br.parts)
            if (p->shape.get() == shape) return p->collider;
        return br.parts.empty() ? nullptr : br.parts.front()->collider;
    }

    static Collider* PartAt(const BodyRecord& br, int index) {
        if (br.compound && index >= 0 && index < static_cast<int>(br.parts.size()))
            return br.parts[static_cast<size_t>(index)]->collider;
        return br.parts.empty() ? nullptr : br.parts.front()->collider;
    }

    static Collider* ColliderOf(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == KindCollider) return static_cast<ColliderRecord*>(o->getUserPointer())->collider;
        if (o->getUserIndex() == KindBody) return PartAt(*static_cast<BodyRecord*>(o->getUserPointer()), index);
        return nullptr;
    }

    static void Add(std::vector<Found>& out, Collider* x, Collider* y) {
        if (!x || !y || x == y) return;
        if (x->Serial() > y->Serial()) std::swap(x, y);
        out.push_back({Key(x, y), x, y});
    }

    // Which pairs a moving thing (a body, or a trigger or collider that follows a moving
    // transform) is tested in: a body with triggers, a collider with triggers, and a
    // trigger also with static colliders; never two things of the same body.
    static bool Wanted(const BodyRecord* selfBody, const ColliderRecord* selfRec, const ColliderRecord& other) {
        if (selfBody) return other.role == Role::Sensor && other.attached != selfBody;
        if (other.role != Role::Sensor && selfRec->role != Role::Sensor) return false;
        return !(selfRec->attached && other.attached == selfRec->attached);
    }

    // Bullet's own answer for one pair, for the shapes and the close calls the closed-form
    // tests leave open.
    struct OverlapQuery : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self;
        const BodyRecord* selfBody;       // the query is a body's
        const ColliderRecord* selfRec;    // the query is a collider's
        std::vector<Found>& out;

        OverlapQuery(const btCollisionObject* s, const BodyRecord* b, const ColliderRecord* r, std::vector<Found>& o)
            : self(s), selfBody(b), selfRec(r), out(o) {}

        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() >= 0) return 0;
            const bool mineFirst = w0->getCollisionObject() == self;
            const btCollisionObjectWrapper* mine = mineFirst ? w0 : w1;
            const btCollisionObjectWrapper* theirs = mineFirst ? w1 : w0;
            Collider* a = selfBody ? PartOf(*selfBody, mine->getCollisionShape()) : selfRec->collider;
            Collider* b = static_cast<const ColliderRecord*>(theirs->getCollisionObject()->getUserPointer())->collider;
            Add(out, a, b);
            return 0;
        }
    };

    // A shape as the closed-form tests take it.
    struct Solid {
        enum class Kind { Sphere, Box, Mesh, Other };
        Kind kind = Kind::Other;
        ShapeOverlap::Sphere sphere;
        ShapeOverlap::Box box;
    };

    static Solid SolidOf(const btCollisionShape* shape, const btTransform& pose) {
        Solid s;
        switch (shape->getShapeType()) {
            case SPHERE_SHAPE_PROXYTYPE:
                s.kind = Solid::Kind::Sphere;
                s.sphere.center = Vec(pose.getOrigin());
                s.sphere.radius = static_cast<const btSphereShape*>(shape)->getRadius();
                break;
            case BOX_SHAPE_PROXYTYPE: {
                const auto* box = static_cast<const btBoxShape*>(shape);
                s.kind = Solid::Kind::Box;
                s.box.center = Vec(pose.getOrigin());
                for (int i = 0; i < 3; ++i) s.box.axes[i] = Vec(pose.getBasis().getColumn(i));
                s.box.half = Vec(box->getHalfExtentsWithMargin());
                s.box.margin = box->getMargin();
                break;
            }
            case TRIANGLE_MESH_SHAPE_PROXYTYPE: s.kind = Solid::Kind::Mesh; break;
            default: break;
        }
        return s;
    }

    using Verdict = ShapeOverlap::Verdict;

    // The mesh's triangles near a sphere or a box, in the mesh's own frame.
    struct TriangleScan : btTriangleCallback {
        const Solid& self;
        float margin;
        Verdict verdict = Verdict::Apart;
        TriangleScan(const Solid& s, float m) : self(s), margin(m) {}
        void processTriangle(btVector3* v, int, int) override {
            if (verdict == Verdict::Overlap) return;
            const ShapeOverlap::Triangle t{Vec(v[0]), Vec(v[1]), Vec(v[2]), margin};
            const Verdict r = self.kind == Solid::Kind::Sphere ? ShapeOverlap::Test(self.sphere, t)
                                                               : ShapeOverlap::Test(self.box, t);
            if (r != Verdict::Apart) verdict = r;
        }
    };

    static Verdict AgainstMesh(const Solid& convex, const btCollisionObject& meshObject) {
        const auto* mesh = static_cast<const btBvhTriangleMeshShape*>(meshObject.getCollisionShape());
        const btTransform& pose = meshObject.getWorldTransform();
        const float margin = mesh->getMargin();
        Solid local = convex;
        Vector3 reach;
        if (convex.kind == Solid::Kind::Sphere) {
            local.sphere.center = Vec(pose.invXform(Bt(convex.sphere.center)));
            reach = Vector3(convex.sphere.radius);
        } else {
            local.box.center = Vec(pose.invXform(Bt(convex.box.center)));
            const btMatrix3x3 back = pose.getBasis().transpose();
            reach = Vector3(0);
            for (int i = 0; i < 3; ++i) {
                local.box.axes[i] = Vec(back * Bt(convex.box.axes[i]));
                reach += glm::abs(local.box.axes[i]) * convex.box.half[i];
            }
            reach += margin;
        }
        reach += static_cast<float>(ShapeOverlap::Band);
        const Vector3 centre = convex.kind == Solid::Kind::Sphere ? local.sphere.center : local.box.center;
        TriangleScan scan(local, margin);
        mesh->processAllTriangles(&scan, Bt(centre - reach), Bt(centre + reach));
        return scan.verdict;
    }

    static Verdict Between(const Solid& self, const btCollisionObject& other) {
        using K = Solid::Kind;
        if (self.kind == K::Other) return Verdict::Unsure;
        const Solid them = SolidOf(other.getCollisionShape(), other.getWorldTransform());
        if (them.kind == K::Mesh) return self.kind == K::Mesh ? Verdict::Unsure : AgainstMesh(self, other);
        if (them.kind == K::Other || self.kind == K::Mesh) return Verdict::Unsure;  // a moving mesh is rare
        if (self.kind == K::Sphere)
            return them.kind == K::Sphere ? ShapeOverlap::Test(self.sphere, them.sphere)
                                          : ShapeOverlap::Test(self.sphere, them.box);
        return them.kind == K::Sphere ? ShapeOverlap::Test(them.sphere, self.box) : ShapeOverlap::Test(self.box, them.box);
    }

    // Every collider whose broadphase box meets lo..hi (the walk Bullet's own query makes,
    // without its allocations).
    void Overlapping(const btVector3& lo, const btVector3& hi) {
        candidates.clear();
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        constexpr size_t Deep = 256;
        const btDbvtNode* stack[Deep];
        for (const btDbvt& set : broadphase.m_sets) {
            if (!set.m_root) continue;
            size_t depth = 0;
            stack[depth++] = set.m_root;
            walk.clear();  // where a tree too deep for the stack goes on
            while (depth > 0 || !walk.empty()) {
                const btDbvtNode* n;
                if (depth > 0) {
                    n = stack[--depth];
                } else {
                    n = walk.back();
                    walk.pop_back();
                }
                if (!Intersect(n->volume, box)) continue;
                if (n->isinternal()) {
                    for (const btDbvtNode* child : n->childs) {
                        if (depth < Deep)
                            stack[depth++] = child;
                        else
                            walk.push_back(child);
                    }
                    continue;
                }
                const auto* o = static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(n->data)->m_clientObject);
                if (o->getUserIndex() == KindCollider) candidates.push_back(o);  // bodies find their own overlaps
            }
        }
    }

    // A collider that asks for its own overlaps every step.
    static bool Moving(const ColliderRecord& r) { return r.object && (r.attached || r.moved); }

    struct AnyContact : btCollisionWorld::ContactResultCallback {
        bool hit = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() < 0) hit = true;
            return 0;
        }
    };

    bool BulletOverlap(const btCollisionObject& a, const btCollisionObject& b) {
        AnyContact c;
        world.contactPairTest(const_cast<btCollisionObject*>(&a), const_cast<btCollisionObject*>(&b), c);
        return c.hit;
    }

    // Two moving colliders each asked for the other before, so a close call takes either answer.
    bool Overlaps(Verdict v, const btCollisionObject& a, const btCollisionObject& b, bool bothWays) {
        if (v != Verdict::Unsure) return v == Verdict::Overlap;
        return BulletOverlap(a, b) || (bothWays && BulletOverlap(b, a));
    }

    // A box that turns about its centre lies inside the sphere round it and holds the
    // sphere inside its core grown by its margin: what both say holds for any turn.
    static Verdict AnyTurn(const Solid& box, const btCollisionObject& other) {
        const Solid them = SolidOf(other.getCollisionShape(), other.getWorldTransform());
        if (them.kind == Solid::Kind::Other) return Verdict::Unsure;
        const Vector3 core = glm::max(box.box.half - box.box.margin, Vector3(0));
        Solid ball;
        ball.kind = Solid::Kind::Sphere;
        ball.sphere.center = box.box.center;
        // A box meets a mesh's triangles grown by the mesh's margin.
        ball.sphere.radius = glm::length(box.box.half) + (them.kind == Solid::Kind::Mesh ? other.getCollisionShape()->getMargin() : 0);
        if (Between(ball, other) == Verdict::Apart) return Verdict::Apart;
        ball.sphere.radius = std::min({core.x, core.y, core.z}) + box.box.margin;
        if (Between(ball, other) == Verdict::Overlap) return Verdict::Overlap;
        return Verdict::Unsure;
    }

    // A body with the triggers its box meets.
    void QueryBody(BodyRecord& br) {
        btRigidBody& body = *br.body;
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
        Overlapping(lo, hi);
        const Solid self = SolidOf(body.getCollisionShape(), body.getWorldTransform());
        for (const btCollisionObject* o : candidates) {
            const auto& other = *static_cast<const ColliderRecord*>(o->getUserPointer());
            if (!Wanted(&br, nullptr, other)) continue;
            switch (Between(self, *o)) {
                case Verdict::Apart: break;
                case Verdict::Overlap: Add(overlaps, br.parts.front()->collider, other.collider); break;  // its one shape
                case Verdict::Unsure: {
                    OverlapQuery q(&body, &br, nullptr, overlaps);
                    world.contactPairTest(&body, const_cast<btCollisionObject*>(o), q);
                    break;
                }
            }
        }
    }

    // How far round a moving sphere its neighbourhood reaches: a few steps at racing speed.
    static constexpr float NearReach = 2;

    // The things that hold still and may meet a sphere within lo..hi, gathered again when it
    // leaves the region they were gathered for or any of them changes.
    const std::vector<const btCollisionObject*>& NearThings(ColliderRecord& rec, const btVector3& lo, const btVector3& hi) {
        ColliderRecord::Near& near = rec.near;
        const bool inside = near.still == stillChanges && lo.x() >= near.lo.x() && lo.y() >= near.lo.y() &&
                            lo.z() >= near.lo.z() && hi.x() <= near.hi.x() && hi.y() <= near.hi.y() &&
                            hi.z() <= near.hi.z();
        if (inside) return near.things;
        near.still = stillChanges;
        const btVector3 reach(NearReach, NearReach, NearReach);
        near.lo = lo - reach;
        near.hi = hi + reach;
        near.things.clear();
        near.meshes.clear();
        Overlapping(near.lo, near.hi);
        for (const btCollisionObject* o : candidates) {
            if (o == rec.object.get()) continue;
            const auto& other = *static_cast<const ColliderRecord*>(o->getUserPointer());
            if (!Moving(other) && Wanted(nullptr, &rec, other)) near.things.push_back(o);
        }
        return near.things;
    }

    struct TriangleGather : btTriangleCallback {
        std::vector<ColliderRecord::Near::Triangle>& out;
        explicit TriangleGather(std::vector<ColliderRecord::Near::Triangle>& o) : out(o) {}
        void processTriangle(btVector3* v, int, int) override {
            ColliderRecord::Near::Triangle t{{v[0], v[1], v[2]}, v[0], v[0]};
            for (int k = 1; k < 3; ++k) {
                t.lo.setMin(v[k]);
                t.hi.setMax(v[k]);
            }
            out.push_back(t);
        }
    };

    // What AgainstMesh says of a sphere, from the triangles kept for its neighbourhood:
    // every triangle within its radius and twice Band of it is among them and is tested
    // the same way, and the farther ones are apart in either case.
    static Verdict NearMesh(ColliderRecord::Near& near, const Solid& sphere, const btCollisionObject& meshObject) {
        const btTransform& pose = meshObject.getWorldTransform();
        ColliderRecord::Near::Mesh* kept = nullptr;
        for (auto& m : near.meshes)
            if (m.object == &meshObject) kept = &m;
        const btScalar slack = static_cast<btScalar>(4 * ShapeOverlap::Band);
        if (!kept) {
            near.meshes.push_back({&meshObject, {}});
            kept = &near.meshes.back();
            const btVector3 centre = pose.invXform((near.lo + near.hi) * 0.5f);
            const btMatrix3x3 back = pose.getBasis().transpose();
            const btVector3 half = (near.hi - near.lo) * 0.5f;
            btVector3 extent(slack, slack, slack);
            for (int i = 0; i < 3; ++i) extent[i] += back[i].absolute().dot(half);
            TriangleGather gather(kept->triangles);
            static_cast<const btBvhTriangleMeshShape*>(meshObject.getCollisionShape())
                ->processAllTriangles(&gather, centre - extent, centre + extent);
        }
        ShapeOverlap::Sphere local = sphere.sphere;
        const btVector3 centre = pose.invXform(Bt(sphere.sphere.center));
        local.center = Vec(centre);
        const btScalar r = sphere.sphere.radius + slack * 0.5f;
        const btVector3 lo = centre - btVector3(r, r, r), hi = centre + btVector3(r, r, r);
        Verdict verdict = Verdict::Apart;
        for (const auto& t : kept->triangles) {
            if (t.lo.x() > hi.x() || t.hi.x() < lo.x() || t.lo.y() > hi.y() || t.hi.y() < lo.y() || t.lo.z() > hi.z() ||
                t.hi.z() < lo.z())
                continue;
            const Verdict v = ShapeOverlap::Test(local, ShapeOverlap::Triangle{Vec(t.v[0]), Vec(t.v[1]), Vec(t.v[2]), 0});
            if (v == Verdict::Overlap) return v;
            if (v == Verdict::Unsure) verdict = v;
        }
        return verdict;
    }

    // A moving collider with the things that hold still, from what it kept when it can.
    void QueryStill(ColliderRecord& rec) {
        const btCollisionObject& obj = *rec.object;
        const btTransform& pose = obj.getWorldTransform();
        ColliderRecord::Kept& kept = rec.kept;
        const bool same = kept.still == stillChanges && kept.shape == obj.getCollisionShape() &&
                          pose.getOrigin() == kept.pose.getOrigin() &&
                          (kept.anyTurn || pose.getBasis() == kept.pose.getBasis());
        if (!same) {
            kept.still = stillChanges;
            kept.shape = obj.getCollisionShape();
            kept.pose = pose;
            kept.overlaps.clear();
            const Solid self = SolidOf(obj.getCollisionShape(), pose);
            kept.anyTurn = self.kind == Solid::Kind::Sphere || self.kind == Solid::Kind::Box;
            btVector3 lo, hi;
            if (self.kind == Solid::Kind::Box) {
                const btVector3 reach(Bt(Vector3(glm::length(self.box.half))));
                lo = pose.getOrigin() - reach;
                hi = pose.getOrigin() + reach;
            } else {
                obj.getCollisionShape()->getAabb(pose, lo, hi);
            }
            if (self.kind == Solid::Kind::Sphere) {
                for (const btCollisionObject* o : NearThings(rec, lo, hi)) {
                    const bool mesh = o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
                    const Verdict v = mesh ? NearMesh(rec.near, self, *o) : Between(self, *o);
                    if (Overlaps(v, obj, *o, false))
                        kept.overlaps.push_back(static_cast<const ColliderRecord*>(o->getUserPointer())->collider);
                }
                for (Collider* c : kept.overlaps) Add(overlaps, rec.collider, c);
                return;
            }
            Overlapping(lo, hi);
            for (const btCollisionObject* o : candidates) {
                if (o == &obj) continue;
                const auto& other = *static_cast<const ColliderRecord*>(o->getUserPointer());
                if (Moving(other) || !Wanted(nullptr, &rec, other)) continue;
                Verdict v = Verdict::Unsure;
                if (self.kind == Solid::Kind::Box && kept.anyTurn) v = AnyTurn(self, *o);
                if (v == Verdict::Unsure) {
                    v = Between(self, *o);
                    // As it is turned now; Bullet's word holds for this very pose only.
                    if (self.kind == Solid::Kind::Box || v == Verdict::Unsure) kept.anyTurn = false;
                }
                if (Overlaps(v, obj, *o, false)) kept.overlaps.push_back(other.collider);
            }
        }
        for (Collider* c : kept.overlaps) Add(overlaps, rec.collider, c);
    }

    // Pairs of moving colliders, by sweeping their boxes along X.
    void MovingPairs() {
        extents.clear();
        for (auto& rec : colliders) {
            if (!Moving(*rec)) continue;
            Extent e;
            rec->object->getCollisionShape()->getAabb(rec->object->getWorldTransform(), e.lo, e.hi);
            // As wide as the broadphase keeps them, so that every close call is still asked.
            const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
            e.lo -= pad;
            e.hi += pad;
            e.rec = rec.get();
            extents.push_back(e);
        }
        std::sort(extents.begin(), extents.end(), [](const Extent& x, const Extent& y) { return x.lo.x() < y.lo.x(); });
        for (size_t i = 0; i < extents.size(); ++i) {
            const Extent& a = extents[i];
            for (size_t j = i + 1; j < extents.size() && extents[j].lo.x() <= a.hi.x(); ++j) {
                const Extent& b = extents[j];
                if (b.lo.y() > a.hi.y() || a.lo.y() > b.hi.y() || b.lo.z() > a.hi.z() || a.lo.z() > b.hi.z()) continue;
                if (!Wanted(nullptr, a.rec, *b.rec)) continue;
                const btCollisionObject& x = *a.rec->object;
                const btCollisionObject& y = *b.rec->object;
                const Verdict v = Between(SolidOf(x.getCollisionShape(), x.getWorldTransform()), y);
                if (Overlaps(v, x, y, true)) Add(overlaps, a.rec->collider, b.rec->collider);
            }
        }
    }

    void Contacts() {
        overlaps.clear();
        for (auto& br : bodies)
            if (br->inWorld && !br->parts.empty()) QueryBody(*br);
        for (auto& rec : colliders)
            if (Moving(*rec)) QueryStill(*rec);
        MovingPairs();
        std::sort(overlaps.begin(), overlaps.end());
        overlaps.erase(std::unique(overlaps.begin(), overlaps.end(),
                                   [](const Found& x, const Found& y) { return x.key == y.key; }),
                       overlaps.end());

        events.clear();
        next.clear();
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < overlaps.size()) {
            if (j == overlaps.size() || (i < pairs.size() && pairs[i].key < overlaps[j].key)) {
                events.push_back({pairs[i].key, EventKind::Exit, pairs[i].a, pairs[i].b});
                ++i;
            } else if (i == pairs.size() || overlaps[j].key < pairs[i].key) {
                events.push_back({overlaps[j].key, EventKind::Enter, overlaps[j].a, overlaps[j].b});
                next.push_back({overlaps[j].key, overlaps[j].a, overlaps[j].b, false});
                ++j;
            } else {
                events.push_back({pairs[i].key, EventKind::Stay, pairs[i].a, pairs[i].b});
                next.push_back(pairs[i]);
                ++i;
                ++j;
            }
        }
        std::swap(pairs, next);

        touches.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
            for (int k = 0; k < man->getNumContacts(); ++k) {
                const btManifoldPoint& cp = man->getContactPoint(k);
                if (cp.getDistance() > TouchGap) continue;
                Add(touches, ColliderOf(man->getBody0(), cp.m_index0), ColliderOf(man->getBody1(), cp.m_index1));
            }
        }
        std::sort(touches.begin(), touches.end());
        touches.erase(std::unique(touches.begin(), touches.end(),
                                  [](const Found& x, const Found& y) { return x.key == y.key; }),
                      touches.end());
        // Both runs are in key order already: merged, trigger events stay ahead of a touch
        // of the same pair, as a stable sort would keep them.
        const auto triggerEvents = static_cast<std::ptrdiff_t>(events.size());
        for (const Found& f : touches) events.push_back({f.key, EventKind::Collision, f.a, f.b});
        std::inplace_merge(events.begin(), events.begin() + triggerEvents, events.end(),
                           [](const Event& x, const Event& y) { return x.key < y.key; });
    }

    Pair* FindPair(std::uint64_t key) {
        auto at = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const Pair& p, std::uint64_t k) { return p.key < k; });
        return at != pairs.end() && at->key == key ? &*at : nullptr;
    }

    static bool InWorld(const Collider& c) { return c.IsAlive() && c._record; }

    // Callbacks may destroy objects or switch colliders off: every event is checked against
    // the current state just before it goes out.
    void Deliver(const std::vector<Event>& events) {
        for (const Event& e : events) {
            switch (e.kind) {
                case EventKind::Enter: {
                    Pair* p = FindPair(e.key);
                    if (!p || p->announced) continue;
                    p->announced = true;
                    break;
                }
                case EventKind::Stay: {
                    const Pair* p = FindPair(e.key);
                    if (!p || !p->announced) continue;
                    break;
                }
                case EventKind::Exit: break;  // owed once, whatever happened since
                case EventKind::Collision:
                    if (!InWorld(*e.a) || !InWorld(*e.b)) continue;
                    break;
            }
            Send(e.kind, *e.a, *e.b);
        }
    }

    static void Notify(GameObject& g, EventKind kind, Collider& other) {
        static constexpr Component::Hooks Hook[] = {Component::HookTriggerEnter, Component::HookTriggerStay,
                                                    Component::HookTriggerExit, Component::HookCollisionStay};
        const Component::Hooks hook = Hook[static_cast<int>(kind)];
        const auto& comps = g.Components();
        const size_t n = comps.size();  // components added by a callback wait for the next step
        for (size_t i = 0; i < n && i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!c->Overrides(hook) || !c->IsAlive()) continue;
            switch (kind) {
                case EventKind::Enter: c->OnTriggerEnter(other); break;
                case EventKind::Stay: c->OnTriggerStay(other); break;
                case EventKind::Exit: c->OnTriggerExit(other); break;
                case EventKind::Collision: c->OnCollisionStay(other); break;
            }
        }
    }

    // To the collider's own object, and to its body's object when that is another one.
    static void SendTo(Collider& self, EventKind kind, Collider& other) {
        GameObject& g = self.gameObject();
        Rigidbody* rb = self.AttachedRigidbody();
        Notify(g, kind, other);
        if (rb && &rb->gameObject() != &g) Notify(rb->gameObject(), kind, other);
    }

    void Send(EventKind kind, Collider& a, Collider& b) {
        ++sending;
        SendTo(a, kind, b);
        SendTo(b, kind, a);
        if (--sending > 0) return;
        while (!pendingExits.empty()) {
            const Pair p = pendingExits.front();
            pendingExits.erase(pendingExits.begin());
            Send(EventKind::Exit, *p.a, *p.b);
        }
    }

    // ------------------------------------------------------------ rays

    struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
        unsigned mask;
        bool triggers;
        int child = -1;

        RayQuery(const btVector3& from, const btVector3& to, unsigned m, bool t)
            : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}

        // For Bullet's own walk of the broadphase: what RayTargets would list.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == KindCollider) {
                const auto* rec = static_cast<const ColliderRecord*>(obj->getUserPointer());
                return (triggers || rec->role != Role::Sensor) && OnLayers(*rec->owner, mask);
            }
            if (obj->getUserIndex() == KindBody) {
                const auto* br = static_cast<const BodyRecord*>(obj->getUserPointer());
                return !br->parts.empty() && OnLayers(br->rb->gameObject(), mask);
            }
            return false;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound the shape info names the child that was hit.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    static bool OnLayers(const GameObject& g, unsigned layerMask) {
        return g.layer >= 0 && g.layer < 32 && ((layerMask >> g.layer) & 1u) != 0;
    }

    // What a ray may hit: colliders and bodies on its layers, triggers only if it takes them.
    void RayTargets(unsigned layerMask, bool hitTriggers) {
        rayTargets.clear();
        for (auto& rec : colliders)
            if (rec->object && (hitTriggers || rec->role != Role::Sensor) && OnLayers(*rec->owner, layerMask))
                rayTargets.push_back(rec->object.get());
        for (auto& br : bodies)
            if (br->inWorld && !br->parts.empty() && OnLayers(br->rb->gameObject(), layerMask))
                rayTargets.push_back(br->body.get());
    }

    // Past this many targets Bullet's walk of the broadphase tree is the cheaper way.
    static constexpr size_t RayTargetsWalked = 24;

    // The ray's targets only, each broadphase leaf tested as Bullet's walk tests it and each
    // one the ray crosses then by Bullet's exact ray test: the nearest hit is the same.
    static void RayThroughTargets(const btVector3& from, const btVector3& to, RayQuery& q,
                                  const std::vector<btCollisionObject*>& targets) {
        btVector3 rayDir = to - from;
        rayDir.normalize();
        btVector3 inverse;
        unsigned signs[3];
        for (int i = 0; i < 3; ++i) {
            inverse[i] = rayDir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / rayDir[i];
            signs[i] = inverse[i] < 0;
        }
        const btScalar lambdaMax = rayDir.dot(to - from);
        btTransform fromPose, toPose;
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        for (btCollisionObject* o : targets) {
            const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
            const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
            btScalar tmin = 1;
            if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
            if (q.m_closestHitFraction == btScalar(0)) break;
            btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(), o->getWorldTransform(), q);
        }
    }

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                 bool hitTriggers) {
        SyncForRay(static_cast<unsigned>(layerMask), hitTriggers);
        const float len = glm::length(direction);
        if (!(len > 0) || !(maxDistance > 0) || colliders.empty()) return false;
        const Vector3 dir = direction / len;
        // Never further than the farthest corner of everything in the world: an endless ray
        // stays an exact one.
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        float reach = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
            reach = std::max(reach, glm::length(p - origin));
        }
        const float length = std::min(maxDistance, reach + 1);
        const btVector3 from = Bt(origin), to = Bt(origin + dir * length);
        RayQuery q(from, to, static_cast<unsigned>(layerMask), hitTriggers);
        if (rayTargets.size() > RayTargetsWalked) {
            world.rayTest(from, to, q);
        } else {
            RayThroughTargets(from, to, q, rayTargets);
        }
        if (!q.hasHit()) return false;
        const btCollisionObject* obj = q.m_collisionObject;
        Collider* c = obj->getUserIndex() == KindCollider
                          ? static_cast<const ColliderRecord*>(obj->getUserPointer())->collider
                          : PartAt(*static_cast<const BodyRecord*>(obj->getUserPointer()), q.child);
        if (!c) return false;
        hit.point = Vec(q.m_hitPointWorld);
        hit.normal = glm::normalize(Vec(q.m_hitNormalWorld));
        hit.distance = q.m_closestHitFraction * length;
        hit.collider = c;
        hit.gameObject = &c->gameObject();
        hit.rigidbody = c->AttachedRigidbody();
        return true;
    }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

std::shared_ptr<PhysicsWorld> PhysicsWorld::Acquire() {
    Engine& e = Engine::Get();
    if (auto* hook = e.physicsStep.target<StepHook>()) return hook->world;
    std::shared_ptr<PhysicsWorld> w(new PhysicsWorld());
    e.physicsStep = StepHook{w};
    return w;
}

PhysicsWorld& PhysicsWorld::Current() { return *Acquire(); }

PhysicsWorld* PhysicsWorld::Existing() {
    auto* hook = Engine::Get().physicsStep.target<StepHook>();
    return hook ? hook->world.get() : nullptr;
}

void PhysicsWorld::Step(float dt) { _impl->Step(dt); }
long long PhysicsWorld::StepCount() const { return _impl->steps; }

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                           bool hitTriggers) {
    return _impl->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

void PhysicsWorld::Join(Collider& c) { _impl->Join(c); }
void PhysicsWorld::Leave(Collider& c, bool deliverExits) { _impl->Leave(c, deliverExits); }
void PhysicsWorld::Join(Rigidbody& rb) { _impl->Join(rb); }
void PhysicsWorld::Leave(Rigidbody& rb) { _impl->Leave(rb); }
void PhysicsWorld::SetKinematic(BodyRecord& r, bool kinematic) { _impl->SetKinematic(r, kinematic); }

Vector3 PhysicsWorld::Velocity(const BodyRecord& r) const { return Vec(r.body->getLinearVelocity()); }
void PhysicsWorld::SetVelocity(BodyRecord& r, Vector3 v) {
    if (!r.kinematic) r.body->setLinearVelocity(Bt(v));
}
Vector3 PhysicsWorld::AngularVelocity(const BodyRecord& r) const { return Vec(r.body->getAngularVelocity()); }
void PhysicsWorld::SetAngularVelocity(BodyRecord& r, Vector3 w) {
    if (!r.kinematic) r.body->setAngularVelocity(Bt(w));
}
Vector3 PhysicsWorld::Position(const BodyRecord& r) const { return Vec(r.body->getWorldTransform().getOrigin()); }
Quaternion PhysicsWorld::Rotation(const BodyRecord& r) const {
    return Quat(r.body->getWorldTransform().getRotation());
}

void PhysicsWorld::AddImpulse(BodyRecord& r, Vector3 impulse) {
    // Settings changed since the last step apply before the impulse does.
    if (SafeMass(r.rb->mass) != r.mass) _impl->ApplyMass(r);
    if (r.rb->constraints != r.constraints) _impl->ApplyFactors(r);
    r.body->applyCentralImpulse(Bt(impulse));
    r.body->activate(true);
}
void PhysicsWorld::AddForce(BodyRecord& r, Vector3 force) { r.force += force; }
void PhysicsWorld::AddTorque(BodyRecord& r, Vector3 torque) { r.torque += torque; }
void PhysicsWorld::MovePosition(BodyRecord& r, Vector3 position) {
    r.moving = true;
    r.moveTo = position;
}
