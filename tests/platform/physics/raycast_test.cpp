// Rays: the nearest hit within reach, layer masks, triggers, switched-off colliders.
#include <functional>
#include <limits>

#include "physics_scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cylinder_collider.h"

namespace {
class RaycastTest : public PhysicsTest {
protected:
    // A box one unit thick without a body, centred on the X axis. A ray from the origin along +X
    // meets its face half a unit before the centre: a wall at 5 is hit at 4.5.
    static GameObject& Wall(const std::string& name, float x, int layer = 0) {
        GameObject& g = Object(name, {x, 0, 0});
        g.layer = layer;
        AddBox(g, {1, 4, 4});
        return g;
    }
};
}  // namespace

TEST_F(RaycastTest, TheNearestHitWithPointNormalAndDistance) {
    GameObject& floor = Floor();
    RaycastHit hit;
    // The ray starts at y = 10 over a floor whose top is y = 0, so it lands at (1, 0, 2) after 10
    // units.
    ASSERT_TRUE(Physics::Raycast({1, 10, 2}, {0, -1, 0}, 100, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 10, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - Vector3(1, 0, 2)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 1, 0)), 0, 1e-4f);
    EXPECT_EQ(hit.collider, floor.GetComponent<Collider>());
    EXPECT_EQ(hit.gameObject, &floor);
    // The floor has a collider but no body, so the hit must leave this null.
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RaycastTest, OfSeveralAlongTheRayTheNearestWins) {
    // Far is made before Near, so taking the first one created would fail. Behind is as far from
    // the origin as Near, but on the side the ray does not go.
    Wall("Far", 10);
    GameObject& near = Wall("Near", 5);
    Wall("Behind", -5);
    RaycastHit hit;
    // The direction is three units long on purpose: counted in multiples of it, the face at 4.5
    // would come out as 1.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {3, 0, 0}, Physics::Infinity, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject, &near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f) << "measured along the unit direction";
}

TEST_F(RaycastTest, TheMaximumDistanceIsAHardLimit) {
    Wall("Wall", 5);
    RaycastHit hit;
    // The wall's face is at 4.5, so a reach of 4.4 stops just short of it and 4.6 gets there.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.4f, Physics::AllLayers, hit));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.6f, Physics::AllLayers, hit));
    // No reach and no direction are both plain misses; a zero vector cannot be brought to unit
    // length, so it must be caught before that.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 0, Physics::AllLayers, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 10, Physics::AllLayers, hit));
}

TEST_F(RaycastTest, AnEndlessRayFindsFarThings) {
    Wall("Wall", 3000);
    RaycastHit hit;
    // The ray runs off centre at y = z = 1, still well inside the 4 x 4 face, which stands at 3000
    // - 0.5.
    ASSERT_TRUE(Physics::Raycast({0, 1, 1}, {1, 0, 0}, std::numeric_limits<float>::infinity(), Physics::AllLayers, hit));
    // Floats near 3000 lie about 0.00024 apart, so the 1e-4 of the short rays would not allow even
    // one step of rounding.
    EXPECT_NEAR(hit.distance, 2999.5f, 0.01f);
}

TEST_F(RaycastTest, TheLayerMaskPicksWhatTheRaySees) {
    GameObject& near = Wall("Near", 5, 3);
    GameObject& far = Wall("Far", 10, 0);
    Wall("Farther", 15, 31);
    struct Case {
        int mask;
        GameObject* expect;
    };
    // Bit n of the mask stands for layer n. Leaving out bit 3 lets the ray pass through Near at 5
    // and report Far at 10; bit 5 names a layer nothing is on, and 0 names no layer at all.
    const Case cases[] = {{Physics::AllLayers, &near}, {1 << 3, &near},   {1 << 0, &far},
                          {~(1 << 3), &far},           {1 << 5, nullptr}, {0, nullptr}};
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, c.mask, hit);
        // A miss is compared as null without reading the hit, so nothing depends on what a failed
        // ray leaves in it.
        EXPECT_EQ(found ? hit.gameObject : nullptr, c.expect) << "mask " << std::hex << c.mask;
    }
    RaycastHit hit;
    // Layer 31 is the sign bit of an int, so this mask is a negative number and still has to pick
    // its layer like the others.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 31, hit));
    EXPECT_EQ(hit.gameObject->name, "Farther");
}

TEST_F(RaycastTest, SwitchedOffCollidersAreNotThere) {
    GameObject& near = Wall("Near", 5);
    GameObject& far = Wall("Far", 10);
    GameObject& farther = Wall("Farther", 15);
    // One collider is disabled and one whole object deactivated; the ray has to pass both and
    // reach the wall at 15, with no step run in between.
    near.GetComponent<Collider>()->SetEnabled(false);
    far.SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject, &farther);
    Destroy(farther);
    // With the third wall destroyed nothing is left on the ray, again before any step.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    // Enabling the collider again brings it back for the very next ray.
    near.GetComponent<Collider>()->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject, &near);
}

TEST_F(RaycastTest, TriggersAreSeenUnlessAskedNotTo) {
    BoxCollider& gate = TriggerBox("Gate", {5, 0, 0}, {1, 4, 4});
    GameObject& wall = Wall("Wall", 10);
    RaycastHit hit;
    // The argument for triggers is left out here, and the gate's face at 4.5 stops the ray.
    // Passing false below lets it go on to the wall at 10.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, &gate);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit, false));
    EXPECT_EQ(hit.gameObject, &wall);
}

// Triggers are asked apart from the solids: the nearer of the two still wins either way,
// and an endless ray still reaches a trigger beyond every solid.
TEST_F(RaycastTest, ATriggerAndASolidOnOneRayTheNearerWins) {
    struct Case {
        const char* what;
        float trigger, wall;  // where each stands along +X
        bool triggerHit;
        float distance;
    };
    // In the last case the wall stands behind the origin, so no solid bounds the search and the
    // trigger's face at 2999.5 must still be found.
    const Case cases[] = {
        {"trigger first", 5, 10, true, 4.5f},
        {"wall first", 10, 5, false, 4.5f},
        {"trigger far beyond the wall's reach", 3000, -5, true, 2999.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCollider& gate = TriggerBox("Gate", {c.trigger, 0, 0}, {1, 4, 4});
        GameObject& wall = Wall("Wall", c.wall);
        Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, Physics::Infinity, Physics::AllLayers, hit));
        // The gate and the wall are the only objects, so a hit that is not the gate is the wall.
        EXPECT_EQ(hit.collider == &gate, c.triggerHit);
        EXPECT_NEAR(hit.distance, c.distance, 0.01f);
        // Both objects go and a step runs, so the next case has the ray to itself.
        Destroy(gate.gameObject());
        Destroy(wall);
        Steps(1);
    }
}

TEST_F(RaycastTest, ABodysHitNamesThePartAndTheBody) {
    GameObject& g = Object("Dumbbell", {5, 0, 0});
    g.layer = 2;
    // The spheres sit at z = -1 and z = 1 with radius 0.5. A ray at z = 1 misses the left one,
    // which ends at z = -0.5, so the hit must name the right part and still report the body they
    // share.
    AddSphere(g, 0.5f).center = {0, 0, -1};
    SphereCollider& right = AddSphere(g, 0.5f);
    right.center = {0, 0, 1};
    auto& rb = g.AddComponent<Rigidbody>();
    rb.useGravity = false;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 1}, {1, 0, 0}, 100, 1 << 2, hit));
    EXPECT_EQ(hit.collider, &right);
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, ThingsMovedByCodeAreSeenWhereTheyAreBeforeAnyStep) {
    GameObject& wall = Wall("Wall", 5);
    Steps(1);
    // The step above has already seen the wall at 5. An answer of 4.5 would mean the ray used that
    // old place; 8 - 0.5 = 7.5 is the current one.
    wall.transform().SetPosition({8, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
}

TEST_F(RaycastTest, AMeshIsHitFromEitherSide) {
    // The sheet lies in y = 0 as two triangles that share the diagonal from (-5, -5) to (5, 5).
    // Both rays pass through x = z = 1, which is on that seam.
    Object("Sheet", {0, 0, 0})
        .AddComponent<MeshCollider>()
        .SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, 10, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // The triangles are wound so that their own normal is +y. Seen from below, that points along
    // the ray, so the reported normal has to be turned round to -y.
    ASSERT_TRUE(Physics::Raycast({1, -2, 1}, {0, 1, 0}, 10, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 2, 1e-4f);
    EXPECT_NEAR(hit.normal.y, -1, 1e-4f) << "the normal faces the ray";
}

TEST_F(RaycastTest, AnEmptyWorldHasNothingToHit) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, Physics::Infinity, Physics::AllLayers, hit));
}

// A ray brings what its layers hold up to date first, however it changed since the last
// step, while whatever changed on other layers keeps out of its way.
TEST_F(RaycastTest, WhatTheRaysLayersHoldIsSeenAsItIsNow) {
    GameObject& ball = Object("Ball", {5, 0, 0});
    ball.layer = 3;
    SphereCollider& s = AddSphere(ball, 0.5f);
    GameObject& screen = Object("Screen", {2, 0, 0});
    screen.layer = 4;
    // The screen stands between the origin and the ball but on layer 4, so rays masked to layer 3
    // must go through it.
    BoxCollider& b = AddBox(screen, {0.2f, 4, 4}, true);
    Steps(1);
    struct Change {
        const char* what;
        std::function<void()> apply;
        float distance;  // along +X from the origin, on layer 3
    };
    // The changes add up. Radius 1 at x = 5 gives 4; the move to 7 gives 6; the centre's offset of
    // -1 puts the sphere at 6 and gives 5; becoming a trigger leaves that 5 as it is.
    const Change changes[] = {
        {"grown", [&] { s.radius = 1; }, 4},
        {"moved",
         [&] {
             ball.transform().SetPosition({7, 0, 0});
         },
         6},
        {"offset",
         [&] {
             s.center = {-1, 0, 0};
         },
         5},
        {"made a trigger", [&] { s.isTrigger = true; }, 5},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // No step runs between a change and its ray, so the ray itself has to pick the change up.
        c.apply();
        b.size = {0.2f, 4, 4 + c.distance};  // the other layer's trigger changes too
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 3, hit));
        EXPECT_EQ(hit.gameObject, &ball);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 3, hit, false)) << "a trigger now";
    // With all layers in the mask the screen's face at 1.9 comes before the ball's at 5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject, &screen);
}

// Every field a collider's shape is built from, changed after a step with nothing else
// changed, is seen by the next ray: each kind is read for its own fields.
TEST_F(RaycastTest, EachKindsOwnFieldsChangedBetweenStepsAreSeen) {
    struct Case {
        const char* what;
        // Building and changing are split so that steps can run between them. The returned
        // function refers to the collider by reference, so it must be called before the object is
        // destroyed.
        std::function<std::function<void()>(GameObject&)> build;  // the collider, and its change
        float before, after;                                      // distance along +X from the origin to x = 5
    };
    const Case cases[] = {
        {"box size",
         [](GameObject& g) {
             // The 4.5 rests on the default box being 1 wide along X. At 3 wide the face comes
             // forward to 5 - 1.5 = 3.5.
             auto& b = g.AddComponent<BoxCollider>();
             return std::function<void()>([&b] { b.size = {3, 1, 1}; });
         },
         4.5f, 3.5f},
        {"box centre",
         [](GameObject& g) {
             auto& b = g.AddComponent<BoxCollider>();
             return std::function<void()>([&b] { b.center = {-1, 0, 0}; });
         },
         4.5f, 3.5f},
        {"sphere radius",
         [](GameObject& g) {
             auto& s = g.AddComponent<SphereCollider>();
             return std::function<void()>([&s] { s.radius = 1; });
         },
         4.5f, 4},
        {"capsule direction",
         [](GameObject& g) {
             // Direction 0 lays the capsule along X. Its height counts from tip to tip, so the
             // near end moves from one radius before the centre, 4.5, to half the height before
             // it, 3.5.
             auto& c = g.AddComponent<CapsuleCollider>();
             c.radius = 0.5f;
             c.height = 3;
             return std::function<void()>([&c] { c.direction = 0; });
         },
         4.5f, 3.5f},
        {"capsule height",
         [](GameObject& g) {
             // At height 1 and radius 0.5 the capsule is no more than a sphere, so it begins at
             // 4.5; height 3 brings the tip to 3.5.
             auto& c = g.AddComponent<CapsuleCollider>();
             c.radius = 0.5f;
             c.height = 1;
             c.direction = 0;
             return std::function<void()>([&c] { c.height = 3; });
         },
         4.5f, 3.5f},
        {"cylinder radius",
         [](GameObject& g) {
             auto& c = g.AddComponent<CylinderCollider>();
             return std::function<void()>([&c] { c.radius = 1.5f; });
         },
         4.5f, 3.5f},
        {"mesh triangles",
         [](GameObject& g) {
             auto& m = g.AddComponent<MeshCollider>();
             // y runs from -2 to 3 but z from -2 to 2, so the seam between the two triangles
             // crosses z = 0 at y = 0.5 and the ray at y = 0 hits the inside of a triangle.
             const auto wallAt = [](float x) {
                 return std::vector<Vector3>{{x, -2, -2}, {x, 3, -2}, {x, 3, 2}, {x, -2, 2}};  // no seam on the ray
             };
             m.SetMesh(wallAt(-0.5f), {0, 1, 2, 0, 2, 3});
             // wallAt is captured by copy because the change runs after the build function has
             // returned; the collider lives on with its object, so a reference will do.
             return std::function<void()>([&m, wallAt] { m.SetMesh(wallAt(-1.5f), {0, 1, 2, 0, 2, 3}); });
         },
         4.5f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& g = Object("Shape", {5, 0, 0});
        const std::function<void()> change = c.build(g);
        Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
        EXPECT_NEAR(hit.distance, c.before, 0.01f);
        // Another step after the first ray lets everything settle, so the one field changed next
        // is all that differs when the second ray is cast.
        Steps(1);
        change();
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
        EXPECT_NEAR(hit.distance, c.after, 0.01f);
        // The shape is removed and a step run, so the next kind stands alone at x = 5.
        Destroy(g);
        Steps(1);
    }
}

// What a mask may hit is kept between rays: an object that takes another layer, a collider
// that joins and a body are each seen on the layer they are on now.
TEST_F(RaycastTest, ALayerChangeOrANewcomerIsSeenByTheNextRay) {
    GameObject& near = Wall("Near", 3, 1);
    Wall("Far", 6, 2);
    RaycastHit hit;
    // Near is closer but on layer 1, so this first ray goes through it. It also gives the rays a
    // chance to keep what mask 1 << 2 may hit before the layers change.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 2, hit));
    EXPECT_EQ(hit.gameObject->name, "Far");
    near.layer = 2;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 2, hit));
    EXPECT_EQ(hit.gameObject, &near);
    // The object must also be gone from the layer it left, not merely added to the new one.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 1, hit));

    // The ball's face is at 1.5 - 0.5 = 1, before Near's at 2.5. It joins after rays with this
    // mask have been cast, and takes its layer after its collider and body are attached.
    Rigidbody& ball = Ball("Ball", {1.5f, 0, 0});
    ball.useGravity = false;
    ball.gameObject().layer = 2;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 2, hit));
    EXPECT_EQ(hit.rigidbody, &ball);
    // Off layer 2 the ball no longer counts, and the same ray reaches Near behind it.
    ball.gameObject().layer = 4;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 2, hit));
    EXPECT_EQ(hit.gameObject, &near);

    Physics::IgnoreLayerCollision(0, 2);  // which layers collide is no business of rays
    Physics::IgnoreLayerCollision(2, 2);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 2, hit));
    EXPECT_EQ(hit.gameObject, &near);
}

// Rays keep what they found among things that hold still while none of those moves: a wall
// moved by what it hangs under, or by itself, after many rays is met where it is now.
TEST_F(RaycastTest, AStillWallMovedAfterManyRaysIsMetWhereItIsNow) {
    GameObject& holder = Object("Holder", {0, 0, 0});
    GameObject& wall = Object("Wall", {5, 0, 0}, &holder.transform());
    AddBox(wall, {1, 4, 4});
    RaycastHit hit;
    // Ten steps with the same ray and nothing moving give the rays every chance to reuse an
    // earlier answer before the wall is moved.
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
        EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    }
    // Only the parent is touched. The wall keeps its local x of 5, so it now stands at 3 + 5 = 8
    // with its face at 7.5.
    holder.transform().SetPosition({3, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f) << "moved by its holder, between steps";
    Steps(1);
    // A local x of 1 under the holder at 3 puts the wall at 4 and its face at 3.5.
    wall.transform().SetLocalPosition({1, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f) << "moved itself";
    // The size changes with no move and no step: half of 3 before the centre at 4 is 2.5.
    wall.GetComponent<BoxCollider>()->size = {3, 4, 4};
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f) << "grown";
}
