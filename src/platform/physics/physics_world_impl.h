#pragma once
// The inside of PhysicsWorld, shared by the files that each do one of its jobs:
//   physics_world.cpp           the public face, and the world's making
//   physics_world_members.cpp   colliders and bodies joining, leaving and following their settings
//   physics_world_shapes.cpp    Bullet shapes built from a collider's geometry
//   physics_world_step.cpp      one Bullet step, its contact callbacks and the triggers' boxes
//   physics_world_triggers.cpp  trigger overlaps and touches found after a step, and their delivery
//   physics_world_rays.cpp      rays
// Only those files include it.
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_ray_grid.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_overlap.h"

// Collision filter groups. Triggers stay out of Bullet's broadphase altogether: their
// overlaps come from our own queries after each step, which are exact per step (Bullet's
// persistent manifolds would report a trigger's exit late), and moving them never reshapes
// the tree Bullet pairs contacts from.
namespace physics_detail {
constexpr int GroupDynamic = 1, GroupStatic = 2, GroupKinematic = 4;
constexpr int MaskDynamic = GroupDynamic | GroupStatic | GroupKinematic;

// What a btCollisionObject's user pointer refers to.
constexpr int KindCollider = 1, KindBody = 2;

inline btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 Vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion Quat(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline float SafeMass(float m) { return std::max(m, 1e-4f); }
inline btTransform PoseOf(const Transform& t) { return btTransform(Bt(t.Rotation()), Bt(t.Position())); }
inline bool OnLayers(const GameObject& g, unsigned layerMask) {
    return g.layer >= 0 && g.layer < 32 && ((layerMask >> g.layer) & 1u) != 0;
}

// The layers some colliders are on.
struct LayerSet {
    unsigned bits = 0;       // bit l: one is on layer l
    bool offMatrix = false;  // one is on a layer outside 0 to 31, which ignores nothing
    void Add(int layer) {
        if (layer >= 0 && layer < 32)
            bits |= 1u << layer;
        else
            offMatrix = true;
    }
};

// Which layers ignore each other: never touching, never triggering each other. Rays are
// not affected.
struct LayerMatrix {
    unsigned ignored[32] = {};  // bit b of ignored[a]: a and b ignore each other
    static bool Valid(int layer) { return layer >= 0 && layer < 32; }
    bool Ignores(int a, int b) const { return Valid(a) && Valid(b) && ((ignored[a] >> b) & 1u) != 0; }
    // Whether a collider on `layer` ignores every one of a set.
    bool IgnoresAll(int layer, const LayerSet& set) const {
        return Valid(layer) && !set.offMatrix && (ignored[layer] & set.bits) == set.bits;
    }
    // Whether anything changed.
    bool Set(int a, int b, bool ignore) {
        if (!Valid(a) || !Valid(b) || Ignores(a, b) == ignore) return false;
        ignored[a] ^= 1u << b;
        if (a != b) ignored[b] ^= 1u << a;
        return true;
    }
};

void SetSurface(btCollisionObject& o, const PhysicMaterial& m);
// Contact callbacks of every world: surface values combined per material, and the seam fix
// for our track meshes.
void InstallContactCallbacks();
}  // namespace physics_detail

// ---------------------------------------------------------------- records

enum class Role { None, Static, Sensor, Part };

// A shape's box at a pose, as Bullet gives it. A sphere's, asked for by every moving trigger
// every step, is worked out here as Bullet works it out (its margin is its radius), for one
// call through the shape's table less.
inline void ShapeBox(const btCollisionShape& shape, const btTransform& pose, btVector3& lo, btVector3& hi) {
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
        const btVector3 extent(r, r, r);
        lo = pose.getOrigin() - extent;
        hi = pose.getOrigin() + extent;
        return;
    }
    shape.getAabb(pose, lo, hi);
}

// A collider's box padded as the broadphase pads its own, so that every close call still
// reaches the exact tests.
inline void PaddedBox(const btCollisionObject& o, btVector3& lo, btVector3& hi) {
    ShapeBox(*o.getCollisionShape(), o.getWorldTransform(), lo, hi);
    const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= pad;
    hi += pad;
}
struct MeshStore {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edges;
    std::unique_ptr<MeshRayGrid> rays;  // made at the first ray straight along its y axis
};

namespace physics_detail {
// A collider's last turn, and that turn as Bullet's matrix.
struct TurnKept {
    bool known = false;
    Quaternion turn{1, 0, 0, 0};
    btMatrix3x3 basis;
};

// A shape as the closed-form tests take it.
struct Solid {
    enum class Kind { Sphere, Box, Mesh, Other };
    Kind kind = Kind::Other;
    ShapeOverlap::Sphere sphere;
    ShapeOverlap::Box box;
};
}  // namespace physics_detail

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
    physics_detail::TurnKept turn;  // of its object's pose
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static and trigger colliders
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};         // a trigger's box, kept by us instead of the broadphase
    BodyRecord* body = nullptr;                 // part of this body's shape
    BodyRecord* attached = nullptr;             // nearest body in the world on this object or above
    unsigned version = 0;                       // of the transform, as last seen (at first, as it joined)
    unsigned builds = 0;                        // bumped with each build: a new shape, perhaps at an old address
    bool moved = false;                         // its transform changed since it joined: it follows a moving one
    bool watching = false;                      // its transform is watched: it holds still (see Sync)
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
    // about in for a few steps, and the triangles there of the meshes among them. Spheres
    // that move together (a racer's probes) share one while it holds them all.
    struct Near {
        struct Triangle {
            btVector3 v[3];
            btVector3 lo, hi;
        };
        struct Mesh {
            const btCollisionObject* object;
            std::vector<Triangle> triangles;  // in the mesh's frame
        };
        // One of them, with its box padded as the broadphase pads it: a sphere whose box
        // misses that is apart from it by more than any test's doubt.
        struct Thing {
            const btCollisionObject* object;
            btVector3 lo, hi;
            bool mesh;
            physics_detail::Solid solid;  // it holds still while kept
        };
        unsigned still = ~0u;
        // Who may share it: the things listed depend on whether the asker is a trigger, on
        // the body it hangs under and on its layer.
        bool sensor = false;
        const BodyRecord* attached = nullptr;
        int layer = 0;
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        std::vector<Thing> things;
        std::vector<Mesh> meshes;
    };
    std::shared_ptr<Near> near;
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

namespace physics_detail {
// The Bullet shape for a collider's geometry at a scale; a mesh keeps its data in `mesh`.
std::unique_ptr<btCollisionShape> BuildShape(const Collider::Geometry& g, Vector3 scale, MeshStore& mesh);
// Where a collider sits in the world, as Bullet takes it.
btTransform ColliderPose(const Collider& c, const Collider::Geometry& g, TurnKept& kept);
// The collider of a body that a compound child index names (its first one for a single shape).
Collider* PartAt(const BodyRecord& br, int index);

// Bullet's pools hold 4096 contact manifolds and 4096 pair algorithms by default, about
// 4.4 MB touched at start-up. Triggers stay out of Bullet, so a whole campaign never has more
// than about sixteen pairs at once; past the pools Bullet takes more from the heap.
inline btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// The layer a solid in Bullet's world goes by: a static collider's object's, a body's object's.
int LayerOf(const btCollisionObject* o);

class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const LayerMatrix& layers)
        : btCollisionDispatcher(config), _layers(layers) {}
    // A static collider that hangs under a body never collides with that body, nor a solid
    // with one on a layer its own ignores.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const LayerMatrix& _layers;
};

// Before each step Bullet works out where every body would go, only to decide whether it
// moves far enough for continuous collision. No body here asks for that (none sets a motion
// threshold), so while none does, the step only resets what that pass resets.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0 && getDispatchInfo().m_useContinuous) {
                btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
                return;
            }
        }
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
    }
};
}  // namespace physics_detail

// ---------------------------------------------------------------- the world

namespace physics_detail {
enum class EventKind { Enter, Stay, Exit, Collision };
// Two colliders, the one made first as a.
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
    std::size_t pair = 0;  // where its pair was put among the current ones (enter and stay)
};
struct Found {
    std::uint64_t key;
    Collider* a;
    Collider* b;
    bool operator<(const Found& o) const { return key < o.key; }
};
struct Extent {
    btVector3 lo, hi;
    ColliderRecord* rec;
};

inline std::uint64_t Key(const Collider* a, const Collider* b) {
    return (static_cast<std::uint64_t>(a->Serial()) << 32) | b->Serial();
}
}  // namespace physics_detail

struct PhysicsWorld::Impl {
    using EventKind = physics_detail::EventKind;
    using Pair = physics_detail::Pair;
    using Event = physics_detail::Event;
    using Found = physics_detail::Found;
    using Extent = physics_detail::Extent;
    using Verdict = ShapeOverlap::Verdict;

    btDefaultCollisionConfiguration config{physics_detail::CollisionPools()};
    physics_detail::LayerMatrix layerMatrix;
    physics_detail::Dispatcher dispatcher{&config, layerMatrix};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRecord>> colliders;  // by serial
    std::vector<std::unique_ptr<BodyRecord>> bodies;         // by serial
    std::vector<ColliderRecord*> sensors;                    // triggers with an object, by serial
    // The triggers again, for the overlap queries: those that hold still by the left edge of
    // their box (and the widest box among them), the few much wider ones and the moving ones
    // apart. Sorted again when anything that holds still changes.
    std::vector<const ColliderRecord*> stillSensors, wideSensors, movingSensors;
    btScalar stillSensorsWidth = 0;
    physics_detail::LayerSet movingSensorLayers;
    // The colliders that ask for their own overlaps every step (see Moving), by serial, and
    // their layers: listed again when anything that holds still changes, as becoming one or
    // another layer does.
    std::vector<ColliderRecord*> movers;
    physics_detail::LayerSet moverLayers;
    unsigned moversListed = ~0u;
    unsigned sensorsSorted = ~0u;
    std::vector<Pair> pairs;         // current trigger overlaps, by key
    bool structureDirty = false;     // a collider or body joined or left since the last sync
    bool bodiesChanged = false;      // a body did
    int sending = 0;                 // callbacks under way
    std::vector<Pair> pendingExits;  // of colliders that left while callbacks were under way
    Vector3 gravity{0, 0, 0};
    long long steps = 0;
    unsigned stillChanges = 0;  // bumped whenever anything that holds still changes in the world
    unsigned members = 0;       // bumped whenever a collider or body joins or leaves
    unsigned layersSeen;        // Layer::Changes() when the layers were last followed
    // ColliderSettings::Changes() when every collider's settings were last looked at.
    unsigned settingsSeen = ~0u;
    // The colliders that hold still (built, with an object, never moved, under no body) have
    // their transforms watched: while none of those moved, no body came or went and no
    // collider joined or left since every collider was last looked at, a sync looks only at
    // the others (Unwatched, by serial).
    struct StillsSeen {
        unsigned watchedMoves = ~0u, generation = ~0u, members = ~0u;
        bool operator==(const StillsSeen&) const = default;
    } stillsSeen;
    unsigned watchChanges = 0;                                     // bumped when a collider starts or stops being watched
    unsigned unwatchedWatchChanges = ~0u, unwatchedMembers = ~0u;  // as the list was made
    std::vector<ColliderRecord*> unwatched;
    // What a ray on a layer mask may hit: the colliders and bodies on those layers, by serial,
    // kept until one joins or leaves or any layer changes.
    struct RayCandidates {
        unsigned mask, members, layers;
        std::vector<ColliderRecord*> colliders;
        std::vector<BodyRecord*> bodies;
        // What the last ray on this mask found among the colliders, kept while the watched
        // ones held still and nothing that holds still changed: then only the others are
        // brought up to date.
        struct LastFound {
            bool valid = false, triggers = false;
            StillsSeen stills;
            unsigned watchChanges = 0, stillChanges = 0, settings = 0;
            std::vector<ColliderRecord*> unwatched;
            std::vector<btCollisionObject*> targets;
            std::vector<ColliderRecord*> sensors;
        } last;
    };
    std::vector<RayCandidates> rayCandidates;
    // Working lists of a step, kept to spare their allocations.
    std::vector<const btCollisionObject*> candidates;
    std::vector<const btDbvtNode*> walk;
    std::vector<btCollisionObject*> rayTargets;
    std::vector<ColliderRecord*> raySensors;
    std::vector<Extent> extents;
    std::vector<std::shared_ptr<ColliderRecord::Near>> nears;  // the latest neighbourhoods made
    // What two moving colliders' test said, kept while neither has moved or been rebuilt:
    // the test depends on nothing else. Sorted by pair key; entries unused for a step go.
    struct MovingVerdict {
        std::uint64_t key;
        unsigned versionA, buildsA, versionB, buildsB;
        bool firstMet;  // the sweep met the one made first first
        bool overlap;
    };
    std::vector<MovingVerdict> movingVerdicts, nextVerdicts;
    std::vector<Found> overlaps, touches;
    std::vector<Pair> next;
    std::vector<Event> events;

    Impl();
    ~Impl();

    // -------- membership and settings (physics_world_members.cpp)
    void Join(Collider& c);
    void Leave(Collider& c, bool deliverExits);
    void Join(Rigidbody& rb);
    void Leave(Rigidbody& rb);
    void Teardown(ColliderRecord& rec);
    struct Placement {
        Role role;
        BodyRecord* own;       // body on the collider's own object
        BodyRecord* attached;  // nearest body on this object or above
    };
    static Placement Place(ColliderRecord& rec);
    void Build(ColliderRecord& rec, const Placement& at, Vector3 scale);
    void ApplySurface(ColliderRecord& rec);
    // Whether no collider's settings were assigned since all were last looked at.
    bool SettingsSeen() const { return settingsSeen == ColliderSettings::Changes(); }
    // Brings a collider up to date with its settings and its transform: at once when, as
    // for most of them most of the time, it held still and nothing it was built from changed
    // (taking another parent moves a transform, so one that held still kept its ancestors).
    // With settingsSame no setting of any collider was assigned since the last full sync.
    void SyncCollider(ColliderRecord& rec, bool structure, bool settingsSame) {
        if (!structure && rec.built && rec.pose->Version() == rec.version &&
            rec.placedGeneration == Rigidbody::_generation && (settingsSame || SettingsHold(rec)))
            return;
        Resync(rec, structure, settingsSame);
    }
    static bool SettingsHold(const ColliderRecord& rec) {
        const Collider& c = *rec.collider;
        return c.isTrigger == rec.trigger && c.material == rec.material && c.Describes(rec.geometry);
    }
    void Resync(ColliderRecord& rec, bool structure, bool settingsSame);
    void Watch(ColliderRecord& rec, bool on);
    const std::vector<ColliderRecord*>& Unwatched();
    StillsSeen StillsNow() const { return {Transform::WatchedMoves(), Rigidbody::_generation, members}; }
    bool StillsHeld() const { return stillsSeen == StillsNow(); }
    void SeeStills() { stillsSeen = StillsNow(); }
    void TakeOut(BodyRecord& br);
    btVector3 Inertia(const BodyRecord& br, float m) const;
    void ApplyMass(BodyRecord& br);
    void ApplyFactors(BodyRecord& br);
    void ApplyGravity(BodyRecord& br);
    void PutIn(BodyRecord& br);
    void Rebuild(BodyRecord& br);
    void SetKinematic(BodyRecord& br, bool kinematic);
    void SyncBody(BodyRecord& br);
    void Sync();
    void SyncFollowers();
    // After a layer or the matrix changed: what was found by layer is looked for again, and
    // contacts between solids that now ignore each other are dropped.
    void FollowLayers();
    void IgnoreLayerCollision(int a, int b, bool ignore);

    // -------- the step (physics_world_step.cpp)
    void Step(float dt);
    static void PlaceSensor(ColliderRecord& rec);

    // -------- triggers and touches (physics_world_triggers.cpp)
    void SortSensors();
    // With an asker's layer, moving triggers are left out when that layer ignores all of theirs.
    void Overlapping(const btVector3& lo, const btVector3& hi, bool solids = true, int asker = -1);
    const std::vector<ColliderRecord*>& Movers();
    bool BulletOverlap(const btCollisionObject& a, const btCollisionObject& b);
    bool Overlaps(Verdict v, const btCollisionObject& a, const btCollisionObject& b, bool bothWays);
    void QueryBody(BodyRecord& br);
    const std::vector<ColliderRecord::Near::Thing>& NearThings(ColliderRecord& rec, const btVector3& lo,
                                                               const btVector3& hi);
    void QueryStill(ColliderRecord& rec);
    bool MovingOverlap(const ColliderRecord& a, const ColliderRecord& b);
    void MovingPairs();
    void Contacts();
    Pair* FindPair(std::uint64_t key, std::size_t hint);
    static bool InWorld(const Collider& c);
    void Deliver(const std::vector<Event>& events);
    void Send(EventKind kind, Collider& a, Collider& b);

    // -------- rays (physics_world_rays.cpp)
    RayCandidates& RayCandidatesFor(unsigned layerMask);
    void SyncForRay(unsigned layerMask, bool hitTriggers, btVector3& sensorLo, btVector3& sensorHi);
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers);
};
