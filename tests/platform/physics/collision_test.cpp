// Collision stay callbacks and surface materials.
#include <algorithm>
#include <functional>
#include <ostream>

#include "physics_scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cylinder_collider.h"

namespace {
// A line holds the step number, the object told and the one it touches, as in "3 Ball touch
// Floor". The list outlives each test, so SetUp has to empty it.
std::vector<std::string> journal;

int Count(const std::string& line) { return static_cast<int>(std::count(journal.begin(), journal.end(), line)); }

class CollisionTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        journal.clear();
    }
};
}  // namespace

TEST_F(CollisionTest, ABodyRestingOnTheFloorTouchesItEveryStepBothWays) {
    Floor().AddComponent<Journal>(journal);
    Ball("Ball", {0, 0.5f, 0}).gameObject().AddComponent<Journal>(journal);
    Steps(3);
    // Comparing the whole journal also fixes the order, and shows one line per side in each step
    // with none repeated or missing.
    EXPECT_EQ(journal, (std::vector<std::string>{"1 Floor touch Ball", "1 Ball touch Floor", "2 Floor touch Ball",
                                                 "2 Ball touch Floor", "3 Floor touch Ball", "3 Ball touch Floor"}));
}

TEST_F(CollisionTest, TouchesStopWhenTheBodyLeavesTheFloor) {
    Floor().AddComponent<Journal>(journal);
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(2);
    ball.AddImpulse({0, 8, 0});
    // Only steps after the push are to count. The floor alone keeps a journal, so a ball that
    // stayed down would leave one line per step, 20 in all.
    journal.clear();
    Steps(20);
    EXPECT_LE(journal.size(), 2u) << "at most the step it took off";
}

TEST_F(CollisionTest, TwoBodiesTouchingBothHearOfIt) {
    Floor();
    Ball("A", {0, 0.5f, 0}).gameObject().AddComponent<Journal>(journal);
    Ball("B", {0, 1.5f, 0}).gameObject().AddComponent<Journal>(journal);
    Steps(5);
    EXPECT_EQ(Count("5 A touch B"), 1);
    EXPECT_EQ(Count("5 B touch A"), 1);
    EXPECT_EQ(Count("5 A touch Floor"), 1);
}

TEST_F(CollisionTest, EachPartOfACompoundTouchesOnItsOwn) {
    GameObject& floor = Floor();
    floor.AddComponent<Journal>(journal);
    GameObject& g = Object("Dumbbell", {0, 0.5f, 0});
    AddSphere(g, 0.5f).center = {-1, 0, 0};
    AddSphere(g, 0.5f).center = {1, 0, 0};
    g.AddComponent<Rigidbody>();
    Steps(5);
    // Both spheres belong to one object, so the floor hears the same name once for each collider.
    EXPECT_EQ(Count("5 Floor touch Dumbbell"), 2);
}

TEST_F(CollisionTest, StaticCollidersTouchingEachOtherSayNothing) {
    Floor().AddComponent<Journal>(journal);
    // A box of height 1 at y = 0.4 reaches 0.1 into the floor, so there is an overlap that could
    // be reported, but the crate is given no Rigidbody.
    AddBox(Object("Crate", {0, 0.4f, 0}), {1, 1, 1}).gameObject().AddComponent<Journal>(journal);
    Steps(5);
    EXPECT_TRUE(journal.empty());
}

TEST_F(CollisionTest, AKinematicBodyTouchesDynamicOnesButNotStaticOnes) {
    Floor().AddComponent<Journal>(journal);
    // Held reaches 0.1 into the floor and, being kinematic, is not pushed out. Ball starts with
    // its centre 1 higher, two radii of 0.5, so those two touch.
    Rigidbody& held = Ball("Held", {0, 0.4f, 0});
    held.SetKinematic(true);
    held.gameObject().AddComponent<Journal>(journal);
    Ball("Ball", {0, 1.4f, 0}).gameObject().AddComponent<Journal>(journal);
    Steps(3);
    EXPECT_EQ(Count("3 Held touch Ball"), 1);
    EXPECT_EQ(Count("3 Held touch Floor"), 0);
}

TEST_F(CollisionTest, ABounceOffABouncyFloor) {
    GameObject& floor = Floor();
    floor.GetComponent<Collider>()->material = PhysicMaterial{.bounciness = 1};
    Rigidbody& bouncy = Ball("Bouncy", {0, 3, 0});
    bouncy.GetComponent<Collider>()->material = PhysicMaterial{.bounciness = 1};
    Rigidbody& dull = Ball("Dull", {5, 3, 0});
    dull.GetComponent<Collider>()->material = PhysicMaterial{.bounceCombine = PhysicMaterialCombine::Minimum};  // min(1, 0)
    float bouncyTop = 0, dullTop = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // The first 61 steps are left out, as both balls start at y = 3 and the fall itself would
        // pass for a high bounce. A ball at rest has its centre at 0.5, so the dull one may rise
        // by less than 0.1.
        if (i > 60) {
            bouncyTop = std::max(bouncyTop, bouncy.Position().y);
            dullTop = std::max(dullTop, dull.Position().y);
        }
    }
    EXPECT_GT(bouncyTop, 1.5f);
    EXPECT_LT(dullTop, 0.6f);
}

TEST_F(CollisionTest, FrictionCanBeSwappedAtRunTime) {
    GameObject& floor = Floor();
    floor.GetComponent<Collider>()->material = PhysicMaterial{.friction = 0};
    GameObject& g = Object("Crate", {0, 0.25f, 0});
    auto& box = AddBox(g, {2, 0.5f, 2});  // flat, so that it cannot tip over when it grips
    box.material = PhysicMaterial{.friction = 0};
    auto& rb = g.AddComponent<Rigidbody>();
    rb.angularDrag = 0;
    Steps(5);
    rb.SetVelocity({3, 0, 0});
    Steps(25);
    EXPECT_NEAR(rb.Velocity().x, 3, 0.05f) << "no friction: it slides on";

    // The box is already sliding on the floor, so the new material has to reach a contact that
    // exists. Maximum takes the larger friction, max(1, 0) = 1.
    box.material = PhysicMaterial{1, 0, PhysicMaterialCombine::Maximum, PhysicMaterialCombine::Average};
    Steps(50);
    EXPECT_NEAR(rb.Velocity().x, 0, 0.05f) << "full friction wins over the floor's none";
}

TEST_F(CollisionTest, AScaledObjectScalesItsCollider) {
    Floor();
    Rigidbody& rb = Ball("Big", {0, 3, 0});
    rb.transform().SetLocalScale({2, 2, 2});
    Steps(150);
    // The radius of 0.5 doubles to 1, so the centre rests at 1; an unscaled collider would stop at
    // 0.5.
    EXPECT_NEAR(rb.Position().y, 1, 0.02f);
}

TEST_F(CollisionTest, AStaticColliderMovedByCodeIsMetWhereItIsNow) {
    Floor();
    GameObject& step = Object("Step", {20, 0.5f, 0});
    AddBox(step, {2, 1, 2});
    Rigidbody& ball = Ball("Ball", {0, 3, 0});
    Steps(5);
    // The step's top is at 0.5 + 0.5 = 1, so the ball rests at 1.5. Were the collider still at x =
    // 20, the ball would reach the floor and rest at 0.5.
    step.transform().SetPosition({0, 0.5f, 0});
    Steps(150);
    EXPECT_NEAR(ball.Position().y, 1.5f, 0.02f);
}

TEST_F(CollisionTest, AMeshColliderThatStartsSwitchedOffHoldsOnceSwitchedOn) {
    GameObject& cloud = Object("Cloud", {0, 0, 0});
    cloud.SetActive(false);
    // Two triangles make a 10 by 10 square at y = 0. This test calls no Floor(), so the square,
    // given while the object is inactive, has to stop the ball.
    cloud.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    Rigidbody& ball = Ball("Ball", {0, 3, 0});
    Steps(10);
    cloud.SetActive(true);
    Steps(150);
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
}

TEST_F(CollisionTest, AMeshRejectsBrokenTriangles) {
    GameObject& g = Object("Mesh", {0, 0, 0});
    auto& mesh = g.AddComponent<MeshCollider>();
    // Two indices do not make a triangle; in the next call index 3 is past the last of the three
    // vertices.
    EXPECT_THROW(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}), std::invalid_argument);
    EXPECT_THROW(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}), std::invalid_argument);
    EXPECT_TRUE(mesh.Indices().empty());
    Steps(1);  // an empty mesh is simply nothing
}

namespace {
struct ShapeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(GameObject&)> build;
    float restHeight;  // of the object's origin on a floor at y = 0
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ShapeTest : public CollisionTest, public ::testing::WithParamInterface<ShapeCase> {};
}  // namespace

TEST_P(ShapeTest, RestsOnTheFloorAtItsSize) {
    Floor();
    GameObject& g = Object("Shape", {0, 3, 0});
    GetParam().build(g);
    auto& rb = g.AddComponent<Rigidbody>();
    rb.constraints = RigidbodyConstraints::FreezeRotation;  // sizes, not balance
    Steps(150);
    EXPECT_NEAR(rb.Position().y, GetParam().restHeight, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapeTest,
    ::testing::Values(ShapeCase{"Box",
                                [](GameObject& g) {
                                    g.AddComponent<BoxCollider>().size = {1, 2, 1};
                                },
                                1},
                      ShapeCase{"Sphere", [](GameObject& g) { g.AddComponent<SphereCollider>().radius = 0.7f; }, 0.7f},
                      ShapeCase{"OffCentreSphere",
                                [](GameObject& g) {
                                    auto& s = g.AddComponent<SphereCollider>();
                                    // The sphere's lowest point is 1 - 0.5 = 0.5 above the origin,
                                    // so the origin ends up 0.5 below the floor.
                                    s.center = {0, 1, 0};
                                },
                                -0.5f},
                      ShapeCase{"UprightCapsule",
                                [](GameObject& g) {
                                    auto& c = g.AddComponent<CapsuleCollider>();
                                    c.radius = 0.3f;
                                    // The height includes the round ends: half of 2 is 1, where
                                    // ends added on top would give 1.3.
                                    c.height = 2;
                                },
                                1},
                      ShapeCase{"LyingCapsule",
                                [](GameObject& g) {
                                    auto& c = g.AddComponent<CapsuleCollider>();
                                    c.radius = 0.3f;
                                    c.direction = 2;
                                },
                                0.3f},
                      ShapeCase{"UprightCylinder",
                                [](GameObject& g) {
                                    auto& c = g.AddComponent<CylinderCollider>();
                                    c.height = 1.5f;
                                },
                                0.75f},
                      ShapeCase{"CylinderOnItsSide",
                                [](GameObject& g) {
                                    // The cylinder's axis is its local y; the turn about x lays it
                                    // along z, so the radius decides the rest height.
                                    g.transform().SetLocalEulerAngles({90, 0, 0});
                                    g.AddComponent<CylinderCollider>().radius = 0.4f;
                                },
                                0.4f},
                      ShapeCase{"ScaledBox",
                                [](GameObject& g) {
                                    g.transform().SetLocalScale({2, 3, 2});
                                    // The default height of 1 is scaled by 3, and half of that is
                                    // 1.5.
                                    g.AddComponent<BoxCollider>();
                                },
                                1.5f}),
    [](const auto& info) { return std::string(info.param.name); });
