/*
 * Mirrors joined colliders and rigidbodies into a Bullet world and keeps the two in step. Joining
 * creates a record and raises dirty flags; the Bullet shapes and placement follow in Sync, which
 * first goes through the colliders and then the bodies, because building or tearing down a
 * collider can mark its body for a rebuild. Records live in vectors sorted by serial, and other
 * structures hold raw pointers into them, so leaving must unlink a record before it is erased. The
 * counters members, watchChanges and stillChanges tell cached lists, such as those used for rays,
 * that they have gone stale.
 */
#include "platform/physics/physics_world_impl.h"

#include <algorithm>

#include "platform/engine/engine.h"

using namespace physics_detail;

namespace {
// Bullet scales motion along each axis by these factors, so a frozen axis gets 0 and a free one 1.
// With y alone frozen the result is (1, 0, 1).
btVector3 Factors(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return {HasConstraint(c, x) ? 0.0f : 1.0f, HasConstraint(c, y) ? 0.0f : 1.0f, HasConstraint(c, z) ? 0.0f : 1.0f};
}

// Keeps the vector sorted by serial, which EraseRecord's binary search depends on and which makes
// walks over the records follow serial order whatever order they joined in.
template <class R>
void InsertBySerial(std::vector<std::unique_ptr<R>>& v, std::unique_ptr<R> r) {
    auto at = std::lower_bound(v.begin(), v.end(), r->serial,
                               [](const std::unique_ptr<R>& x, std::uint32_t s) { return x->serial < s; });
    v.insert(at, std::move(r));
}
// The pointer check after the search means a record that is not in the vector is left alone.
// Erasing destroys the record and what it owns, so the caller's pointer dangles afterwards.
template <class R>
void EraseRecord(std::vector<std::unique_ptr<R>>& v, const R* r) {
    auto at = std::lower_bound(v.begin(), v.end(), r->serial,
                               [](const std::unique_ptr<R>& x, std::uint32_t s) { return x->serial < s; });
    if (at != v.end() && at->get() == r) v.erase(at);
}
}  // namespace

void PhysicsWorld::Impl::Join(Collider& c) {
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->serial = c.Serial();
    rec->owner = &c.gameObject();
    rec->pose = &c.transform();
    // Taking the version now keeps the first Resync from counting the collider as moved, unless
    // its transform changes in between. A moved collider loses its watch and is looked at on each
    // sync.
    rec->version = rec->pose->Version();
    c._record = rec.get();
    InsertBySerial(colliders, std::move(rec));
    structureDirty = true;
    // Invalidates the lists cached by Unwatched and RayCandidatesFor, which hold raw record
    // pointers.
    ++members;
}

void PhysicsWorld::Impl::Leave(Collider& c, bool deliverExits) {
    ColliderRecord* rec = c._record;
    if (!rec) return;
    // Must run while the record is still alive: it takes the record out of the sensor list or the
    // Bullet world, and out of its body's parts, before EraseRecord frees it.
    Teardown(*rec);
    c._record = nullptr;
    EraseRecord(colliders, rec);
    ++members;
    // The ended pairs are moved out of the shared list before anything is sent, so a callback
    // finds them gone already and cannot disturb this walk by changing pairs. Pairs that were
    // never announced end without an exit.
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

void PhysicsWorld::Impl::Join(Rigidbody& rb) {
    auto rec = std::make_unique<BodyRecord>();
    rec->rb = &rb;
    rec->serial = rb.Serial();
    rec->kinematic = rb.IsKinematic();
    rec->mass = SafeMass(rb.mass);
    // Bullet takes zero mass to mean a body that forces do not move, which is what a kinematic
    // body needs. The empty shape stands in until Rebuild sets one from the parts.
    btRigidBody::btRigidBodyConstructionInfo info(rec->kinematic ? 0 : rec->mass, nullptr, rec->empty.get());
    rec->body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *rec->body;
    b.setUserPointer(rec.get());
    // The user index tells readers which record type the user pointer leads to: KindBody means
    // BodyRecord, KindCollider means ColliderRecord. The two must be set together, as the ray code
    // casts on the index alone.
    b.setUserIndex(KindBody);
    b.setCenterOfMassTransform(PoseOf(rb.transform()));
    b.setLinearVelocity(Bt(rb._velocity));
    b.setAngularVelocity(Bt(rb._angularVelocity));
    // Our own damping law replaces Bullet's.
    b.setDamping(0, 0);
    b.setSleepingThresholds(0, 0);
    b.forceActivationState(DISABLE_DEACTIVATION);
    // Marks the current pose as already written, so SyncBody does not take it for a move made by
    // code.
    rec->writtenVersion = rb.transform().Version();
    rb._record = rec.get();
    InsertBySerial(bodies, std::move(rec));
    // bodiesChanged makes the next Sync place every collider again, since any of them may now
    // belong to this body.
    structureDirty = bodiesChanged = true;
    ++members;
}

void PhysicsWorld::Impl::Leave(Rigidbody& rb) {
    BodyRecord* rec = rb._record;
    if (!rec) return;
    // The velocities are saved in the Rigidbody before the Bullet body is destroyed with its
    // record; Join reads them back if it joins again.
    rb._velocity = Vec(rec->body->getLinearVelocity());
    rb._angularVelocity = Vec(rec->body->getAngularVelocity());
    if (rec->inWorld) world.removeRigidBody(rec->body.get());
    // With body cleared, the Teardown that comes before the rebuild no longer reaches for the
    // record erased below.
    for (ColliderRecord* part : rec->parts) {
        part->body = nullptr;
        part->built = false;  // rebuilt as a static collider if it stays
    }
    // Colliders can be attached without being parts, as triggers and meshes are. Their pointers
    // are cleared too, or they would dangle once the record is erased.
    for (auto& c : colliders)
        if (c->attached == rec) {
            c->attached = nullptr;
            ++stillChanges;
        }
    rb._record = nullptr;
    EraseRecord(bodies, rec);
    structureDirty = bodiesChanged = true;
    ++members;
}

// ------------------------------------------------------------ colliders

void PhysicsWorld::Impl::Teardown(ColliderRecord& rec) {
    // Cached ray targets point at the collision object that is about to be freed; the raised
    // counter keeps them from being used again.
    ++stillChanges;
    Watch(rec, false);
    if (rec.object) {
        // Sensors were never added to the Bullet world, so they leave the sensor list instead.
        if (rec.role == Role::Sensor)
            std::erase(sensors, &rec);
        else
            world.removeCollisionObject(rec.object.get());
        rec.object.reset();
    }
    if (rec.body) {
        std::erase(rec.body->parts, &rec);
        // The body's shape may be or contain this part's shape, so the body leaves the world
        // before that shape is freed below. It comes back through Rebuild.
        TakeOut(*rec.body);
        rec.body = nullptr;
    }
    rec.shape.reset();
    // Emptying the store also drops its ray grid, which was made from the shape just freed.
    rec.mesh = MeshStore{};
    rec.built = false;
    rec.role = Role::None;
}

// Chooses how a collider appears in Bullet. A trigger becomes a Sensor even on a body's own
// object; a non-mesh collider on the body's own object becomes a Part; anything else is Static. A
// box on a child of the body's object therefore has attached set but own null, and gets a static
// object that is moved along with its transform. The two stamps let Resync skip this while
// hierarchy and bodies are unchanged.
PhysicsWorld::Impl::Placement PhysicsWorld::Impl::Place(ColliderRecord& rec) {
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

// Expects a record that Teardown has emptied. A Part gets no collision object of its own: it joins
// the body's parts and leaves the body dirty for SyncBody. Other roles get an object posed from
// the transform.
void PhysicsWorld::Impl::Build(ColliderRecord& rec, const Placement& at, Vector3 scale) {
    ++stillChanges;
    Collider& c = *rec.collider;
    rec.role = at.role;
    rec.scale = scale;
    rec.trigger = c.isTrigger;
    rec.built = true;
    ++rec.builds;
    rec.shape = BuildShape(rec.geometry, scale, rec.mesh);
    if (at.role == Role::Part) {
        rec.body = at.own;
        at.own->parts.push_back(&rec);
        TakeOut(*at.own);
    } else {
        rec.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *rec.object;
        o.setCollisionShape(rec.shape.get());
        o.setWorldTransform(ColliderPose(c, rec.geometry, rec.turn));
        o.setUserPointer(&rec);
        o.setUserIndex(KindCollider);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (at.role == Role::Sensor) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // This flag lets Bullet call its contact-added hook for contacts on the mesh.
        if (rec.geometry.kind == Collider::Geometry::Kind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        o.setCollisionFlags(flags);
        o.forceActivationState(ISLAND_SLEEPING);  // like Bullet's own statics; moves update the AABB
        if (at.role == Role::Sensor) {
            PlaceSensor(rec);
            // Inserted by serial, so the list's order does not depend on when each sensor was
            // built.
            sensors.insert(std::lower_bound(sensors.begin(), sensors.end(), rec.serial,
                                            [](const ColliderRecord* x, std::uint32_t s) { return x->serial < s; }),
                           &rec);
        } else {
            // The mask names the dynamic group alone, so statics are not paired with each other or
            // with kinematic bodies.
            world.addCollisionObject(&o, GroupStatic, GroupDynamic);
        }
    }
    ApplySurface(rec);
}

// A body has one surface for all its parts, taken from the first part. A new material on a later
// part is recorded but leaves the body's surface as it is.
void PhysicsWorld::Impl::ApplySurface(ColliderRecord& rec) {
    rec.material = rec.collider->material;
    if (rec.object) SetSurface(*rec.object, rec.material);
    if (rec.body && !rec.body->parts.empty() && rec.body->parts.front() == &rec) SetSurface(*rec.body->body, rec.material);
}

// Brings one collider up to date with as little work as possible: a rebuild if its description,
// scale, role or own body changed, otherwise just a new pose. settingsSame promises that no
// collider setting has changed, so the description and material need no comparing.
void PhysicsWorld::Impl::Resync(ColliderRecord& rec, bool structure, bool settingsSame) {
    Collider& c = *rec.collider;
    const Transform& t = *rec.pose;
    const unsigned v = t.Version();
    const bool poseChanged = v != rec.version;
    if (poseChanged && !rec.moved) {
        rec.moved = true;  // from now on it is one of the moving ones
        ++stillChanges;
    }
    // Most that get here only moved: their description is read afresh only when it changed.
    bool rebuild = !rec.built || (!settingsSame && !(c.Describes(rec.geometry) && c.isTrigger == rec.trigger));
    Vector3 scale = rec.scale;
    if (poseChanged || !rec.built) {
        // The scale is built into the shape, so a change from (1, 1, 1) to (2, 1, 1) needs a
        // rebuild where a plain move does not.
        scale = t.LossyScale();
        if (scale != rec.scale) rebuild = true;
    }
    // Its body changes only with the hierarchy above it (which moves it) or the bodies around it.
    const bool replace = structure || rebuild || (poseChanged && rec.placedHierarchy != Transform::HierarchyVersion()) ||
                         rec.placedGeneration != Rigidbody::_generation;
    if (replace) {
        if (rebuild) rec.geometry = c.Describe();
        const Placement at = Place(rec);
        if (at.attached != rec.attached) ++stillChanges;
        rec.attached = at.attached;
        if (at.role != rec.role || (at.role == Role::Part && at.own != rec.body)) rebuild = true;
        if (rebuild) {
            Teardown(rec);
            Build(rec, at, scale);
        }
    }
    // A rebuilt object already has its new pose from Build, and a Part has no object because it
    // moves with its body.
    if (poseChanged && !rebuild && rec.object) {
        const btTransform pose = ColliderPose(c, rec.geometry, rec.turn);
        if (!(pose == rec.object->getWorldTransform())) {
            rec.object->setWorldTransform(pose);
            if (rec.role == Role::Sensor)
                PlaceSensor(rec);
            else
                world.updateSingleAabb(rec.object.get());
        }
    }
    rec.version = v;
    if (!settingsSame && !(c.material == rec.material)) ApplySurface(rec);
    // A watched collider may be skipped by Sync, so it must have an object, never have been seen
    // moving and hang under no body.
    Watch(rec, rec.built && rec.object && !rec.moved && !rec.attached);
}

// The early return keeps the Watch and Unwatch calls on the transform balanced, however often the
// same state is asked for.
void PhysicsWorld::Impl::Watch(ColliderRecord& rec, bool on) {
    if (rec.watching == on) return;
    rec.watching = on;
    if (on)
        rec.pose->Watch();
    else
        rec.pose->Unwatch();
    ++watchChanges;
}

// The list is refilled here and nowhere else. Sync can therefore walk it while Resync flips
// watches: that raises a counter, and the vector stays as it is until the next call.
const std::vector<ColliderRecord*>& PhysicsWorld::Impl::Unwatched() {
    if (unwatchedWatchChanges == watchChanges && unwatchedMembers == members) return unwatched;
    unwatchedWatchChanges = watchChanges;
    unwatchedMembers = members;
    unwatched.clear();
    for (auto& rec : colliders)
        if (!rec->watching) unwatched.push_back(rec.get());
    return unwatched;
}

// ------------------------------------------------------------ bodies

// Out of the Bullet world until its shape is rebuilt.
void PhysicsWorld::Impl::TakeOut(BodyRecord& br) {
    // Removal is skipped for a body already out, so calling this once per changed part is fine.
    if (br.inWorld) world.removeRigidBody(br.body.get());
    br.inWorld = false;
    br.dirty = true;
}

btVector3 PhysicsWorld::Impl::Inertia(const BodyRecord& br, float m) const {
    if (br.parts.empty()) return btVector3(0.1f, 0.1f, 0.1f) * m;  // a ball of half a unit
    btVector3 sum(0, 0, 0);
    // Mass is split evenly by number of parts, not by volume: two parts of a body of mass 4 get 2
    // each.
    const float share = m / static_cast<float>(br.parts.size());
    for (const ColliderRecord* p : br.parts) {
        btVector3 local;
        p->shape->calculateLocalInertia(share, local);
        // Parallel axes: each part's share sits at its centre.
        const btVector3 d = Bt(p->geometry.center * p->scale);
        // A share of 2 centred at (1, 0, 0) adds (0, 2, 2): nothing about the axis it lies on, and
        // mass times squared distance about the others.
        local += share *
                 btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(), d.x() * d.x() + d.y() * d.y());
        sum += local;
    }
    return sum;
}

// A kinematic body gets zero mass in Bullet, while br.mass still records the Rigidbody's value.
// The world inertia is refreshed at the end because setMassProps changes the local inertia alone.
void PhysicsWorld::Impl::ApplyMass(BodyRecord& br) {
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

void PhysicsWorld::Impl::ApplyFactors(BodyRecord& br) {
    using C = RigidbodyConstraints;
    br.constraints = br.rb->constraints;
    br.body->setLinearFactor(Factors(br.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
    br.body->setAngularFactor(Factors(br.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
}

// The flag is needed besides the zero gravity, because addRigidBody gives the world's gravity to a
// dynamic body that lacks it.
void PhysicsWorld::Impl::ApplyGravity(BodyRecord& br) {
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

void PhysicsWorld::Impl::PutIn(BodyRecord& br) {
    btRigidBody& b = *br.body;
    // Comes before the body is added, so that addRigidBody already sees the gravity flag.
    ApplyGravity(br);
    if (br.kinematic)
        world.addRigidBody(&b, GroupKinematic, GroupDynamic);
    else
        world.addRigidBody(&b, GroupDynamic, MaskDynamic);
    b.forceActivationState(DISABLE_DEACTIVATION);
    ApplyFactors(br);
    br.inWorld = true;
}

void PhysicsWorld::Impl::Rebuild(BodyRecord& br) {
    TakeOut(br);
    // Compound children are added in this order, so child i is parts[i], which is how a ray hit on
    // a child finds its collider. The front part also decides the surface.
    std::sort(br.parts.begin(), br.parts.end(),
              [](const ColliderRecord* x, const ColliderRecord* y) { return x->serial < y->serial; });
    br.compound.reset();
    btCollisionShape* shape = br.empty.get();
    // A single centred part can serve as the body's shape directly. An off-centre one needs a
    // compound, as the offset is kept in the child transform.
    if (br.parts.size() == 1 && br.parts[0]->geometry.center == Vector3(0)) {
        shape = br.parts[0]->shape.get();
    } else if (!br.parts.empty()) {
        br.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(br.parts.size()));
        for (ColliderRecord* p : br.parts) {
            btTransform local;
            local.setIdentity();
            // The offset is scaled like the shape: centre (0, 1, 0) at scale (2, 2, 2) sits at (0,
            // 2, 0).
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

// Bullet fixes collision groups when a body is added, so the body is taken out and put back to
// change them. Velocities and gathered forces are dropped, and the pose is read afresh from the
// transform.
void PhysicsWorld::Impl::SetKinematic(BodyRecord& br, bool kinematic) {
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
    // A dirty body stays out, since its shape is not ready; SyncBody rebuilds it and puts it in.
    if (wasIn && !br.dirty) PutIn(br);
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& br) {
    Rigidbody& rb = *br.rb;
    // Goes first because Rebuild also applies mass, gravity and constraints, leaving the
    // comparisons below with nothing to do.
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
        // Refreshes the broadphase box at once, so a ray cast before the next step finds the body
        // in its new place.
        if (br.inWorld) world.updateSingleAabb(br.body.get());
        br.writtenVersion = v;
    }
}

void PhysicsWorld::Impl::Sync() {
    // Which body a collider belongs to changes only when a body joins or leaves (or the
    // hierarchy above the collider changes, which moves it): only then do all look again.
    const bool structure = bodiesChanged;
    // The flags are cleared before the work, with bodiesChanged kept in structure, so a change
    // flagged while syncing is left for the next Sync.
    structureDirty = bodiesChanged = false;
    if (Layer::Changes() != layersSeen) FollowLayers();
    const unsigned settings = ColliderSettings::Changes();
    const bool settingsSame = settings == settingsSeen;
    if (!structure && settingsSame && StillsHeld()) {
        // Each watched one would be found as it was: only the others are looked at, in the
        // same order as they would be among all.
        for (ColliderRecord* rec : Unwatched()) SyncCollider(*rec, false, true);
    } else {
        for (auto& rec : colliders) SyncCollider(*rec, structure, settingsSame);
    }
    settingsSeen = settings;
    SeeStills();
    // Bodies come after colliders: a box added to a body is built above, which marks the body
    // dirty, and is merged into its shape here.
    for (auto& br : bodies) SyncBody(*br);
}

// Within a step no code runs: only the poses the bodies took can have changed since the
// step's first sync, so only the colliders that hang under a body follow.
void PhysicsWorld::Impl::SyncFollowers() {
    const bool settingsSame = SettingsSeen();
    for (ColliderRecord* rec : Movers())  // those under a body are among them
        if (rec->attached && rec->pose->Version() != rec->version) SyncCollider(*rec, false, settingsSame);
}

// ------------------------------------------------------------ layers

void PhysicsWorld::Impl::FollowLayers() {
    layersSeen = Layer::Changes();
    ++stillChanges;  // the overlaps kept were found with the layers as they were
    // clearManifold empties the contact points but leaves the manifold with the dispatcher, so the
    // count and indexes hold throughout the loop.
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
        if (layerMatrix.Ignores(LayerOf(man->getBody0()), LayerOf(man->getBody1()))) man->clearManifold();
    }
}

void PhysicsWorld::Impl::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Existing contacts are gone through when Set returns true, so that pairs now ignored lose
    // their contact points at once.
    if (layerMatrix.Set(a, b, ignore)) FollowLayers();
}
