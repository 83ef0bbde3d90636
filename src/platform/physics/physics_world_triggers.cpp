#include "platform/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

using namespace physics_detail;

namespace {
// Two solids touch while their closest points are at most this far apart.
constexpr float TouchGap = 0.01f;

using Verdict = ShapeOverlap::Verdict;

Collider* PartOf(const BodyRecord& br, const btCollisionShape* shape) {
    for (const ColliderRecord* p : br.parts)
        if (p->shape.get() == shape) return p->collider;
    return br.parts.empty() ? nullptr : br.parts.front()->collider;
}

Collider* ColliderOf(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == KindCollider) return static_cast<ColliderRecord*>(o->getUserPointer())->collider;
    if (o->getUserIndex() == KindBody) return PartAt(*static_cast<BodyRecord*>(o->getUserPointer()), index);
    return nullptr;
}

void Add(std::vector<Found>& out, Collider* x, Collider* y) {
    if (!x || !y || x == y) return;
    if (x->Serial() > y->Serial()) std::swap(x, y);
    out.push_back({Key(x, y), x, y});
}

// Which pairs a moving thing (a body, or a trigger or collider that follows a moving
// transform) is tested in: a body with triggers, a collider with triggers, and a
// trigger also with static colliders; never two things of the same body, nor two on
// layers that ignore each other. A body's parts are all on its own object, so they all go by
// its layer.
bool Wanted(const LayerMatrix& layers, const BodyRecord* selfBody, const ColliderRecord* selfRec,
            const ColliderRecord& other) {
    if (selfBody) {
        if (other.role != Role::Sensor || other.attached == selfBody) return false;
        return !layers.Ignores(selfBody->rb->gameObject().layer, other.owner->layer);
    }
    if (other.role != Role::Sensor && selfRec->role != Role::Sensor) return false;
    if (selfRec->attached && other.attached == selfRec->attached) return false;
    return !layers.Ignores(selfRec->owner->layer, other.owner->layer);
}

// Bullet's own answer for one pair, for the shapes and the close calls the closed-form
// tests leave open.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    const BodyRecord* selfBody;     // the query is a body's
    const ColliderRecord* selfRec;  // the query is a collider's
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

Solid SolidOf(const btCollisionShape* shape, const btTransform& pose) {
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

Verdict AgainstMesh(const Solid& convex, const btCollisionObject& meshObject) {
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

// With the other's solid as it is now, when it is known.
Verdict Between(const Solid& self, const Solid& them, const btCollisionObject& other) {
    using K = Solid::Kind;
    if (self.kind == K::Other) return Verdict::Unsure;
    if (them.kind == K::Mesh) return self.kind == K::Mesh ? Verdict::Unsure : AgainstMesh(self, other);
    if (them.kind == K::Other || self.kind == K::Mesh) return Verdict::Unsure;  // a moving mesh is rare
    if (self.kind == K::Sphere)
        return them.kind == K::Sphere ? ShapeOverlap::Test(self.sphere, them.sphere)
                                      : ShapeOverlap::Test(self.sphere, them.box);
    return them.kind == K::Sphere ? ShapeOverlap::Test(them.sphere, self.box) : ShapeOverlap::Test(self.box, them.box);
}

Verdict Between(const Solid& self, const btCollisionObject& other) {
    if (self.kind == Solid::Kind::Other) return Verdict::Unsure;
    return Between(self, SolidOf(other.getCollisionShape(), other.getWorldTransform()), other);
}

// A collider that asks for its own overlaps every step.
bool Moving(const ColliderRecord& r) { return r.object && (r.attached || r.moved); }

struct AnyContact : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override {
        if (cp.getDistance() < 0) hit = true;
        return 0;
    }
};

// A box that turns about its centre lies inside the sphere round it and holds the
// sphere inside its core grown by its margin: what both say holds for any turn.
Verdict AnyTurn(const Solid& box, const btCollisionObject& other) {
    const Solid them = SolidOf(other.getCollisionShape(), other.getWorldTransform());
    if (them.kind == Solid::Kind::Other) return Verdict::Unsure;
    const Vector3 core = glm::max(box.box.half - box.box.margin, Vector3(0));
    Solid ball;
    ball.kind = Solid::Kind::Sphere;
    ball.sphere.center = box.box.center;
    // A box meets a mesh's triangles grown by the mesh's margin.
    ball.sphere.radius = glm::length(box.box.half) +
                         (them.kind == Solid::Kind::Mesh ? other.getCollisionShape()->getMargin() : 0);
    if (Between(ball, other) == Verdict::Apart) return Verdict::Apart;
    ball.sphere.radius = std::min({core.x, core.y, core.z}) + box.box.margin;
    if (Between(ball, other) == Verdict::Overlap) return Verdict::Overlap;
    return Verdict::Unsure;
}

// How far round a moving sphere its neighbourhood reaches: a few steps at racing speed.
constexpr float NearReach = 5;

// How many of the latest neighbourhoods are offered to spheres that leave their own.
constexpr size_t KeptNears = 16;

// Still triggers wider than this along X (a level's fall-out volume, a slide zone) are
// asked one by one rather than through the sorted ones.
constexpr btScalar WideSensor = 10;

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
Verdict NearMesh(ColliderRecord::Near& near, const Solid& sphere, const btCollisionObject& meshObject) {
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

constexpr Component::Hooks HookOf(EventKind kind) {
    constexpr Component::Hooks Hook[] = {Component::HookTriggerEnter, Component::HookTriggerStay, Component::HookTriggerExit,
                                         Component::HookCollisionStay};
    return Hook[static_cast<int>(kind)];
}

void NotifyAll(GameObject& g, EventKind kind, Collider& other) {
    const Component::Hooks hook = HookOf(kind);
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

// Most objects take none of these hooks: asked here, they cost no call.
inline void Notify(GameObject& g, EventKind kind, Collider& other) {
    if (g.AnyOverrides(HookOf(kind))) NotifyAll(g, kind, other);
}

// To the collider's own object, and to its body's object when that is another one.
void SendTo(Collider& self, EventKind kind, Collider& other) {
    GameObject& g = self.gameObject();
    Rigidbody* rb = self.AttachedRigidbody();
    Notify(g, kind, other);
    if (rb && &rb->gameObject() != &g) Notify(rb->gameObject(), kind, other);
}
}  // namespace

Collider* physics_detail::PartAt(const BodyRecord& br, int index) {
    if (br.compound && index >= 0 && index < static_cast<int>(br.parts.size()))
        return br.parts[static_cast<size_t>(index)]->collider;
    return br.parts.empty() ? nullptr : br.parts.front()->collider;
}

// With solids, every collider whose broadphase box meets lo..hi (the walk Bullet's own
// query makes, without its allocations); then every trigger whose kept box does.
void PhysicsWorld::Impl::Overlapping(const btVector3& lo, const btVector3& hi, bool solids, int asker) {
    candidates.clear();
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    constexpr size_t Deep = 256;
    const btDbvtNode* stack[Deep];
    for (const btDbvt& set : broadphase.m_sets) {
        if (!solids) break;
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
    SortSensors();
    const auto meets = [&](const ColliderRecord* rec) {
        return rec->lo.x() <= hi.x() && rec->hi.x() >= lo.x() && rec->lo.y() <= hi.y() && rec->hi.y() >= lo.y() &&
               rec->lo.z() <= hi.z() && rec->hi.z() >= lo.z();
    };
    // No still box that starts further left than the widest one's width can reach lo. The
    // subtraction may round up; a hair more look-back keeps a box that just touches lo.
    const btScalar back = lo.x() - stillSensorsWidth;
    const btScalar from = back - (std::abs(back) + stillSensorsWidth) * btScalar(1e-6) - btScalar(1e-6);
    auto at = std::lower_bound(stillSensors.begin(), stillSensors.end(), from,
                               [](const ColliderRecord* r, btScalar x) { return r->lo.x() < x; });
    for (; at != stillSensors.end() && (*at)->lo.x() <= hi.x(); ++at)
        if (meets(*at)) candidates.push_back((*at)->object.get());
    for (const ColliderRecord* rec : wideSensors)
        if (meets(rec)) candidates.push_back(rec->object.get());
    if (layerMatrix.IgnoresAll(asker, movingSensorLayers)) return;
    for (const ColliderRecord* rec : movingSensors)
        if (meets(rec)) candidates.push_back(rec->object.get());
}

const std::vector<ColliderRecord*>& PhysicsWorld::Impl::Movers() {
    if (moversListed == stillChanges) return movers;
    moversListed = stillChanges;
    movers.clear();
    moverLayers = {};
    for (auto& rec : colliders)
        if (Moving(*rec)) {
            movers.push_back(rec.get());
            moverLayers.Add(rec->owner->layer);
        }
    return movers;
}

void PhysicsWorld::Impl::SortSensors() {
    if (sensorsSorted == stillChanges) return;
    sensorsSorted = stillChanges;
    stillSensors.clear();
    wideSensors.clear();
    movingSensors.clear();
    stillSensorsWidth = 0;
    movingSensorLayers = {};
    for (const ColliderRecord* rec : sensors) {
        const btScalar width = rec->hi.x() - rec->lo.x();
        if (Moving(*rec)) {
            movingSensors.push_back(rec);
            movingSensorLayers.Add(rec->owner->layer);
        } else if (width > WideSensor) {
            wideSensors.push_back(rec);  // one alone would make every query look back its width
        } else {
            stillSensors.push_back(rec);
            stillSensorsWidth = std::max(stillSensorsWidth, width);
        }
    }
    std::sort(stillSensors.begin(), stillSensors.end(), [](const ColliderRecord* x, const ColliderRecord* y) {
        return x->lo.x() < y->lo.x() || (x->lo.x() == y->lo.x() && x->serial < y->serial);
    });
}

bool PhysicsWorld::Impl::BulletOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    AnyContact c;
    world.contactPairTest(const_cast<btCollisionObject*>(&a), const_cast<btCollisionObject*>(&b), c);
    return c.hit;
}

// Two moving colliders each asked for the other before, so a close call takes either answer.
bool PhysicsWorld::Impl::Overlaps(Verdict v, const btCollisionObject& a, const btCollisionObject& b, bool bothWays) {
    if (v != Verdict::Unsure) return v == Verdict::Overlap;
    return BulletOverlap(a, b) || (bothWays && BulletOverlap(b, a));
}

// A body with the triggers its box meets.
void PhysicsWorld::Impl::QueryBody(BodyRecord& br) {
    btRigidBody& body = *br.body;
    btVector3 lo, hi;
    ShapeBox(*body.getCollisionShape(), body.getWorldTransform(), lo, hi);
    // A body pairs with triggers only, and none is in the broadphase.
    Overlapping(lo, hi, false, br.rb->gameObject().layer);
    const Solid self = SolidOf(body.getCollisionShape(), body.getWorldTransform());
    for (const btCollisionObject* o : candidates) {
        const auto& other = *static_cast<const ColliderRecord*>(o->getUserPointer());
        if (!Wanted(layerMatrix, &br, nullptr, other)) continue;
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

// The things that hold still and may meet a sphere within lo..hi, gathered again when it
// leaves the region they were gathered for or any of them changes.
const std::vector<ColliderRecord::Near::Thing>& PhysicsWorld::Impl::NearThings(ColliderRecord& rec, const btVector3& lo,
                                                                               const btVector3& hi) {
    const bool sensor = rec.role == Role::Sensor;
    const auto holds = [&](const ColliderRecord::Near& n) {
        return n.still == stillChanges && n.sensor == sensor && n.attached == rec.attached && n.layer == rec.owner->layer &&
               lo.x() >= n.lo.x() && lo.y() >= n.lo.y() && lo.z() >= n.lo.z() && hi.x() <= n.hi.x() && hi.y() <= n.hi.y() &&
               hi.z() <= n.hi.z();
    };
    if (rec.near && holds(*rec.near)) return rec.near->things;
    // Everything near a box inside another sphere's region is among what that region holds.
    for (const auto& n : nears)
        if (holds(*n)) {
            rec.near = n;
            return n->things;
        }
    std::erase_if(nears, [&](const auto& n) { return n->still != stillChanges; });
    if (nears.size() >= KeptNears) nears.erase(nears.begin());
    rec.near = nears.emplace_back(std::make_shared<ColliderRecord::Near>());
    ColliderRecord::Near& near = *rec.near;
    near.still = stillChanges;
    near.sensor = sensor;
    near.attached = rec.attached;
    near.layer = rec.owner->layer;
    const btVector3 reach(NearReach, NearReach, NearReach);
    near.lo = lo - reach;
    near.hi = hi + reach;
    Overlapping(near.lo, near.hi);
    for (const btCollisionObject* o : candidates) {
        if (o == rec.object.get()) continue;
        const auto& other = *static_cast<const ColliderRecord*>(o->getUserPointer());
        if (Moving(other) || !Wanted(layerMatrix, nullptr, &rec, other)) continue;
        ColliderRecord::Near::Thing t{o,
                                      {},
                                      {},
                                      o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE,
                                      SolidOf(o->getCollisionShape(), o->getWorldTransform())};
        PaddedBox(*o, t.lo, t.hi);
        near.things.push_back(t);
    }
    return near.things;
}

// A moving collider with the things that hold still, from what it kept when it can.
void PhysicsWorld::Impl::QueryStill(ColliderRecord& rec) {
    const btCollisionObject& obj = *rec.object;
    const btTransform& pose = obj.getWorldTransform();
    ColliderRecord::Kept& kept = rec.kept;
    const bool same = kept.still == stillChanges && kept.shape == obj.getCollisionShape() &&
                      pose.getOrigin() == kept.pose.getOrigin() && (kept.anyTurn || pose.getBasis() == kept.pose.getBasis());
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
            ShapeBox(*obj.getCollisionShape(), pose, lo, hi);
        }
        if (self.kind == Solid::Kind::Sphere) {
            for (const ColliderRecord::Near::Thing& t : NearThings(rec, lo, hi)) {
                if (t.lo.x() > hi.x() || t.hi.x() < lo.x() || t.lo.y() > hi.y() || t.hi.y() < lo.y() || t.lo.z() > hi.z() ||
                    t.hi.z() < lo.z())
                    continue;
                const btCollisionObject& o = *t.object;
                const Verdict v = t.mesh ? NearMesh(*rec.near, self, o) : Between(self, t.solid, o);
                if (Overlaps(v, obj, o, false))
                    kept.overlaps.push_back(static_cast<const ColliderRecord*>(o.getUserPointer())->collider);
            }
            for (Collider* c : kept.overlaps) Add(overlaps, rec.collider, c);
            return;
        }
        Overlapping(lo, hi);
        for (const btCollisionObject* o : candidates) {
            if (o == &obj) continue;
            const auto& other = *static_cast<const ColliderRecord*>(o->getUserPointer());
            if (Moving(other) || !Wanted(layerMatrix, nullptr, &rec, other)) continue;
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

// Whether two moving colliders overlap, tested with a as the one the sweep met first; the
// last step's answer while neither has moved or been rebuilt since and they met the same way.
bool PhysicsWorld::Impl::MovingOverlap(const ColliderRecord& a, const ColliderRecord& b) {
    // Two spheres are told apart in closed form for less than looking up a kept answer; only
    // a close call, which asks Bullet, is worth keeping.
    const btCollisionShape* sa = a.object->getCollisionShape();
    if (sa->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
        b.object->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const Verdict v = Between(SolidOf(sa, a.object->getWorldTransform()), *b.object);
        if (v != Verdict::Unsure) return v == Verdict::Overlap;
    }
    const bool aFirst = a.serial < b.serial;
    const ColliderRecord& first = aFirst ? a : b;
    const ColliderRecord& second = aFirst ? b : a;
    const MovingVerdict now{
        Key(first.collider, second.collider), first.version, first.builds, second.version, second.builds, aFirst, false};
    const auto at = std::lower_bound(movingVerdicts.begin(), movingVerdicts.end(), now.key,
                                     [](const MovingVerdict& m, std::uint64_t k) { return m.key < k; });
    if (at != movingVerdicts.end() && at->key == now.key && at->versionA == now.versionA && at->buildsA == now.buildsA &&
        at->versionB == now.versionB && at->buildsB == now.buildsB && at->firstMet == now.firstMet) {
        nextVerdicts.push_back(*at);
        return at->overlap;
    }
    const btCollisionObject& x = *a.object;
    const btCollisionObject& y = *b.object;
    const Verdict v = Between(SolidOf(x.getCollisionShape(), x.getWorldTransform()), y);
    MovingVerdict m = now;
    m.overlap = Overlaps(v, x, y, true);
    nextVerdicts.push_back(m);
    return m.overlap;
}

// Pairs of moving colliders, by sweeping their boxes along X.
void PhysicsWorld::Impl::MovingPairs() {
    nextVerdicts.clear();
    extents.clear();
    // One whose layer ignores every layer among the moving ones has no pair to find here.
    for (ColliderRecord* rec : Movers()) {
        if (layerMatrix.IgnoresAll(rec->owner->layer, moverLayers)) continue;
        Extent e;
        PaddedBox(*rec->object, e.lo, e.hi);
        e.rec = rec;
        extents.push_back(e);
    }
    std::sort(extents.begin(), extents.end(), [](const Extent& x, const Extent& y) { return x.lo.x() < y.lo.x(); });
    for (size_t i = 0; i < extents.size(); ++i) {
        const Extent& a = extents[i];
        for (size_t j = i + 1; j < extents.size() && extents[j].lo.x() <= a.hi.x(); ++j) {
            const Extent& b = extents[j];
            if (b.lo.y() > a.hi.y() || a.lo.y() > b.hi.y() || b.lo.z() > a.hi.z() || a.lo.z() > b.hi.z()) continue;
            if (!Wanted(layerMatrix, nullptr, a.rec, *b.rec)) continue;
            if (MovingOverlap(*a.rec, *b.rec)) Add(overlaps, a.rec->collider, b.rec->collider);
        }
    }
    std::sort(nextVerdicts.begin(), nextVerdicts.end(),
              [](const MovingVerdict& x, const MovingVerdict& y) { return x.key < y.key; });
    std::swap(movingVerdicts, nextVerdicts);
}

void PhysicsWorld::Impl::Contacts() {
    overlaps.clear();
    for (auto& br : bodies)
        if (br->inWorld && !br->parts.empty()) QueryBody(*br);
    for (ColliderRecord* rec : Movers()) QueryStill(*rec);
    MovingPairs();
    std::sort(overlaps.begin(), overlaps.end());
    overlaps.erase(
        std::unique(overlaps.begin(), overlaps.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
        overlaps.end());

    events.clear();
    next.clear();
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < overlaps.size()) {
        if (j == overlaps.size() || (i < pairs.size() && pairs[i].key < overlaps[j].key)) {
            events.push_back({pairs[i].key, EventKind::Exit, pairs[i].a, pairs[i].b});
            ++i;
        } else if (i == pairs.size() || overlaps[j].key < pairs[i].key) {
            events.push_back({overlaps[j].key, EventKind::Enter, overlaps[j].a, overlaps[j].b, next.size()});
            next.push_back({overlaps[j].key, overlaps[j].a, overlaps[j].b, false});
            ++j;
        } else {
            events.push_back({pairs[i].key, EventKind::Stay, pairs[i].a, pairs[i].b, next.size()});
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
    touches.erase(std::unique(touches.begin(), touches.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
                  touches.end());
    // Both runs are in key order already: merged, trigger events stay ahead of a touch
    // of the same pair, as a stable sort would keep them.
    const auto triggerEvents = static_cast<std::ptrdiff_t>(events.size());
    for (const Found& f : touches) events.push_back({f.key, EventKind::Collision, f.a, f.b});
    std::inplace_merge(events.begin(), events.begin() + triggerEvents, events.end(),
                       [](const Event& x, const Event& y) { return x.key < y.key; });
}

// Where the pair was put, unless a collider that left since took pairs out before it.
PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::FindPair(std::uint64_t key, std::size_t hint) {
    if (hint < pairs.size() && pairs[hint].key == key) return &pairs[hint];
    auto at = std::lower_bound(pairs.begin(), pairs.end(), key, [](const Pair& p, std::uint64_t k) { return p.key < k; });
    return at != pairs.end() && at->key == key ? &*at : nullptr;
}

bool PhysicsWorld::Impl::InWorld(const Collider& c) { return c.IsAlive() && c._record; }

// Callbacks may destroy objects or switch colliders off: every event is checked against
// the current state just before it goes out.
void PhysicsWorld::Impl::Deliver(const std::vector<Event>& events) {
    for (const Event& e : events) {
        switch (e.kind) {
            case EventKind::Enter: {
                Pair* p = FindPair(e.key, e.pair);
                if (!p || p->announced) continue;
                p->announced = true;
                break;
            }
            case EventKind::Stay: {
                const Pair* p = FindPair(e.key, e.pair);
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

void PhysicsWorld::Impl::Send(EventKind kind, Collider& a, Collider& b) {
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
