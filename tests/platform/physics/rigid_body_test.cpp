// Rigidbody semantics: impulses, forces and torques, moves, kinematic hold and release,
// frozen axes, our damping law and the angular speed clamp, and bodies that never sleep.
#include <cmath>
#include <ostream>

#include "physics_scene.h"

namespace {
// The tests below drive a body through its Rigidbody and then advance the simulation with Steps.
// The fixture adds just one helper, for bodies on which nothing acts but what a test applies.
class RigidBodyTest : public PhysicsTest {
protected:
    // A ball in empty space.
    static Rigidbody& Floating(float mass = 1) {
        Rigidbody& rb = Ball("Ball", {0, 5, 0}, mass);
        // With gravity and spin damping off, a velocity stays as set between steps, so a test can
        // compare it with an exact figure.
        rb.useGravity = false;
        rb.angularDrag = 0;
        return rb;
    }
};

// The length of one step in seconds. It is 0.02, as 500 steps make the ten seconds of
// ABodyNeverSleeps; the worked figures below use that.
constexpr float Dt = Engine::FixedStep;
// Inertia of a solid ball of radius 0.5.
float BallInertia(float mass) { return 0.4f * mass * 0.25f; }
}  // namespace

TEST_F(RigidBodyTest, AnImpulseChangesTheVelocityAtOnce) {
    Rigidbody& rb = Floating(2);
    rb.AddImpulse({4, 0, -2});
    EXPECT_EQ(rb.Velocity(), Vector3(2, 0, -1)) << "before any step";
    rb.AddForce({2, 0, 0}, ForceMode::Impulse);
    EXPECT_EQ(rb.Velocity(), Vector3(3, 0, -1));
    Steps(1);
    EXPECT_NEAR(rb.Position().x, 3 * Dt, 1e-5f);
}

// The step in between runs the body with its first mass, so a value kept from then would show: 4 /
// 4 gives 1, where the old mass of 1 would give 4.
TEST_F(RigidBodyTest, AnImpulseUsesAMassChangedJustBefore) {
    Rigidbody& rb = Floating(1);
    Steps(1);
    rb.mass = 4;
    rb.AddImpulse({4, 0, 0});
    EXPECT_FLOAT_EQ(rb.Velocity().x, 1);
}

// A force is only gathered by the call and turned into velocity by the next step: 10 / 2 * 0.02 =
// 0.1. Were it not cleared after that step, the three further ones would bring the speed to 0.4.
TEST_F(RigidBodyTest, AForceActsForTheComingStepOnly) {
    Rigidbody& rb = Floating(2);
    rb.AddForce({10, 0, 0}, ForceMode::Force);
    EXPECT_EQ(rb.Velocity(), Vector3(0));
    Steps(1);
    EXPECT_NEAR(rb.Velocity().x, 10 / 2.0f * Dt, 1e-6f);
    Steps(3);
    EXPECT_NEAR(rb.Velocity().x, 10 / 2.0f * Dt, 1e-6f);
}

TEST_F(RigidBodyTest, ATorqueActsForTheComingStepOnly) {
    Rigidbody& rb = Floating(1);
    rb.AddTorque({0, 0, 1});
    rb.AddTorque({0, 0, 1});  // torques of one step add up
    Steps(1);
    const float spin = 2 / BallInertia(1) * Dt;
    EXPECT_NEAR(rb.AngularVelocity().z, spin, 1e-4f);
    Steps(5);
    EXPECT_NEAR(rb.AngularVelocity().z, spin, 1e-4f) << "no torque is left over for later steps";
}

TEST_F(RigidBodyTest, MovePositionPlacesTheBodyAtTheStartOfTheNextStepKeepingTheVelocity) {
    Rigidbody& rb = Floating();
    rb.SetVelocity({1, 0, 0});
    // The target is held until the step, which first places the body and then moves it by its
    // velocity: x becomes 10 + 0.02, and 10.04 a step later. A teleport that derived a velocity
    // from the jump would fail the velocity check.
    rb.MovePosition({10, 2, 3});
    EXPECT_EQ(rb.Position(), Vector3(0, 5, 0)) << "not before the step";
    Steps(1);
    // Placed there, then moved on by the step: a per-step nudge sideways leaves the rolling alone.
    EXPECT_NEAR(glm::length(rb.Position() - Vector3(10 + Dt, 2, 3)), 0, 1e-5f);
    EXPECT_EQ(rb.transform().Position(), rb.Position());
    EXPECT_EQ(rb.Velocity(), Vector3(1, 0, 0));
    Steps(1);
    EXPECT_NEAR(rb.Position().x, 10 + 2 * Dt, 1e-5f) << "and it goes on from there";
}

// Gravity stays on here, so both parts of the pose change: the ball drops while it turns about the
// vertical.
TEST_F(RigidBodyTest, PosesAreWrittenToTheTransformAfterEveryStep) {
    Rigidbody& rb = Ball("Ball", {0, 5, 0});
    rb.SetAngularVelocity({0, 3, 0});
    Steps(10);
    EXPECT_EQ(rb.transform().Position(), rb.Position());
    EXPECT_LT(rb.Position().y, 5);
    const Quaternion q = rb.transform().Rotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(q, rb.Rotation())), 1, 1e-5f);
    // This rules out a match of two untouched rotations: 3 radians per second over 0.2 seconds is
    // about 0.6 radians before damping.
    EXPECT_GT(glm::angle(q), 0.1f);
}

TEST_F(RigidBodyTest, MovingTheTransformPlacesTheBodyThereKeepingItsVelocity) {
    Rigidbody& rb = Floating();
    rb.SetVelocity({0, 0, 2});
    Steps(1);
    // The transform was last written by the step before. A change made since then counts as a
    // teleport at the next step, after which the kept velocity carries the ball on: z ends at 7 +
    // 2 * 0.02.
    rb.transform().SetPosition({7, 7, 7});
    Steps(1);
    EXPECT_NEAR(rb.Position().x, 7, 1e-5f);
    EXPECT_NEAR(rb.Position().z, 7 + 2 * Dt, 1e-5f);
}

TEST_F(RigidBodyTest, AKinematicBodyHoldsStillUntilReleased) {
    Floor();
    Rigidbody& rb = Ball("Ball", {0, 3, 0});
    rb.SetKinematic(true);
    // What is applied to a held body must be lost, not saved up for its release. An upward speed
    // left over from this impulse would keep the ball from falling in the checks after the
    // release.
    rb.AddImpulse({0, 5, 0});
    rb.AddTorque({0, 0, 5});
    Steps(50);
    EXPECT_TRUE(rb.IsKinematic());
    EXPECT_EQ(rb.Position(), Vector3(0, 3, 0));
    EXPECT_EQ(rb.Velocity(), Vector3(0));

    rb.SetKinematic(false);
    // Ten steps of free fall drop the ball by about 0.22 to y = 2.78, at a speed near -1.96, so
    // both limits are passed with room to spare.
    Steps(10);
    EXPECT_LT(rb.Position().y, 2.9f) << "released, it falls";
    EXPECT_LT(rb.Velocity().y, -1);
    Steps(100);
    EXPECT_NEAR(rb.Position().y, 0.5f, 0.02f) << "and lands on the floor";
}

TEST_F(RigidBodyTest, AKinematicBodyTakesItsPoseFromItsTransformAndPushesOthers) {
    Floor();
    Rigidbody& pusher = Ball("Pusher", {-2, 0.5f, 0});
    pusher.SetKinematic(true);
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    // A few quiet steps let the ball settle on the floor before the pusher sets off.
    Steps(5);
    // The pusher covers 25 * 0.1 = 2.5, from -2 to 0.5. Both balls have a radius of 0.5, so one
    // kept clear of it must have its centre at 1.5 or beyond; the limit of 1.2 allows for some
    // sinking in.
    for (int i = 0; i < 25; ++i) {
        pusher.transform().SetPosition(pusher.transform().Position() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher.Position().x, 0.5f, 1e-4f);
    EXPECT_GT(ball.Position().x, 1.2f) << "pushed ahead";
}

TEST_F(RigidBodyTest, AKinematicBodyFollowsMovePosition) {
    Rigidbody& rb = Ball("Ball", {0, 3, 0});
    rb.SetKinematic(true);
    Steps(1);
    rb.MovePosition({1, 3, 0});
    Steps(1);
    // The comparison is exact because a held body is put at the target and has no velocity to
    // carry it further.
    EXPECT_EQ(rb.Position(), Vector3(1, 3, 0));
    EXPECT_EQ(rb.transform().Position(), Vector3(1, 3, 0));
}

TEST_F(RigidBodyTest, KinematicFromTheStartIsHeldFromTheStart) {
    GameObject& g = Object("Held", {0, 4, 0});
    auto& rb = g.AddComponent<Rigidbody>();
    // The body is made kinematic before it has a collider, so the flag has to survive the shape
    // being added afterwards. Were it lost then, the object would fall during the 20 steps.
    rb.SetKinematic(true);
    AddSphere(g, 0.5f);
    Steps(20);
    EXPECT_EQ(rb.Position(), Vector3(0, 4, 0));
}

namespace {
struct FreezeCase {
    const char* name;
    RigidbodyConstraints constraints;
};
// GoogleTest finds this by the argument's namespace, so it must stay beside its type. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }
class FreezeTest : public RigidBodyTest, public ::testing::WithParamInterface<FreezeCase> {};
}  // namespace

TEST_P(FreezeTest, FrozenAxesStayFrozenWhateverPushesThem) {
    using C = RigidbodyConstraints;
    Floor();
    Rigidbody& other = Ball("Other", {1.2f, 1.6f, 0.3f});  // falls onto it from the side
    other.mass = 3;
    Rigidbody& rb = Ball("Ball", {0, 1, 0});
    rb.constraints = GetParam().constraints;
    Steps(1);
    // The reference pose is taken after one step, and the comparisons cover the 60 pushed steps
    // that follow.
    const Vector3 start = rb.Position();
    const Quaternion startRot = rb.Rotation();
    for (int i = 0; i < 60; ++i) {
        // The pushes have a part along each axis, so a frozen axis has something to resist in each
        // step, whichever ones the case freezes.
        rb.AddImpulse({0.3f, 0.4f, -0.2f});
        rb.AddTorque({0.5f, -0.4f, 0.3f});
        // Halfway through, the velocities are set outright. This is another way in than forces and
        // impulses, and the frozen parts must be dropped here as well.
        if (i == 30) {
            rb.SetVelocity({1, 1, 1});
            rb.SetAngularVelocity({1, 1, 1});
        }
        Steps(1);
        const Vector3 p = rb.Position(), w = rb.AngularVelocity();
        const C c = rb.constraints;
        // Positions are compared exactly, since even a tiny drift per step would add up.
        if (HasConstraint(c, C::FreezePositionX)) {
            ASSERT_EQ(p.x, start.x) << "step " << i;
        }
        if (HasConstraint(c, C::FreezePositionY)) {
            ASSERT_EQ(p.y, start.y) << "step " << i;
        }
        if (HasConstraint(c, C::FreezePositionZ)) {
            ASSERT_EQ(p.z, start.z) << "step " << i;
        }
        // Rotation is judged by the angular velocity, because the orientation cannot be split by
        // axis once a free axis is turning.
        if (HasConstraint(c, C::FreezeRotationX)) {
            ASSERT_EQ(w.x, 0) << "step " << i;
        }
        if (HasConstraint(c, C::FreezeRotationY)) {
            ASSERT_EQ(w.y, 0) << "step " << i;
        }
        if (HasConstraint(c, C::FreezeRotationZ)) {
            ASSERT_EQ(w.z, 0) << "step " << i;
        }
    }
    // The orientation as a whole can only be expected to stay put when no axis is left free to
    // turn it.
    if (HasConstraint(rb.constraints, C::FreezeRotation)) {  // all three
        EXPECT_NEAR(std::abs(glm::dot(rb.Rotation(), startRot)), 1, 1e-6f);
    }
}

// The cases freeze positions alone, rotations alone, and both. The last argument makes each name
// part of the test's name, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Axes, FreezeTest,
                         ::testing::Values(FreezeCase{"PositionY", RigidbodyConstraints::FreezePositionY},
                                           FreezeCase{"PositionXZ", RigidbodyConstraints::FreezePositionX |
                                                                        RigidbodyConstraints::FreezePositionZ},
                                           FreezeCase{"Axle", RigidbodyConstraints::FreezeRotationX |
                                                                  RigidbodyConstraints::FreezeRotationY},
                                           FreezeCase{"AllRotation", RigidbodyConstraints::FreezeRotation},
                                           FreezeCase{"Everything", RigidbodyConstraints::FreezeAll}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, AFrozenAxleSpinsOnlyAboutItsAxis) {
    Rigidbody& rb = Floating();
    rb.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY;
    // The torque is the same about all three axes, so the freeze alone makes the difference: z
    // gets 1 / 0.1 * 0.02 = 0.2 and the others exactly nothing.
    rb.AddTorque({1, 1, 1});
    Steps(1);
    EXPECT_EQ(rb.AngularVelocity().x, 0);
    EXPECT_EQ(rb.AngularVelocity().y, 0);
    EXPECT_GT(rb.AngularVelocity().z, 0);
}

TEST_F(RigidBodyTest, AngularSpeedNeverExceedsTheMaximum) {
    Rigidbody& rb = Floating();
    EXPECT_EQ(rb.maxAngularVelocity, 7) << "the usual default";
    // The torque's length is about 6.16, which adds some 1.23 radians per second in each step. The
    // limit of 7 is therefore met in the sixth step, and the remaining ones push against it.
    for (int i = 0; i < 40; ++i) {
        rb.AddTorque({3, -2, 5});
        Steps(1);
        // The tiny relative slack is for rounding when the vector is scaled back to the limit.
        ASSERT_LE(glm::length(rb.AngularVelocity()), 7 * (1 + 1e-6f)) << "step " << i;
    }
    EXPECT_NEAR(glm::length(rb.AngularVelocity()), 7, 1e-4f);
    rb.SetAngularVelocity({0, 100, 0});
    EXPECT_NEAR(rb.AngularVelocity().y, 7, 1e-4f) << "a set speed is clamped too";
    // The raised limit must be in force at the very next call, or the 30 would be cut to 7.
    rb.maxAngularVelocity = 50;
    rb.SetAngularVelocity({0, 30, 0});
    Steps(1);
    EXPECT_NEAR(rb.AngularVelocity().y, 30, 1e-4f);
}

namespace {
struct DragCase {
    const char* name;
    float drag, angularDrag;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
class DragTest : public RigidBodyTest, public ::testing::WithParamInterface<DragCase> {};
}  // namespace

// Each step divides the velocity by 1 + drag * step. With the heavy case, 4 becomes 4 / 1.06 =
// 3.774 and the spin of 5 becomes 5 / 1.2 = 4.167 after one step. The divisor is at least 1 for
// any drag from zero up, so damping never reverses a motion.
TEST_P(DragTest, DampingFollowsVOverOnePlusDragTimesStep) {
    Rigidbody& rb = Floating();
    rb.drag = GetParam().drag;
    rb.angularDrag = GetParam().angularDrag;
    rb.SetVelocity({0, 0, 4});
    rb.SetAngularVelocity({0, 5, 0});
    // The expected values are kept in double, so that their own rounding does not build up over
    // the 50 steps.
    double v = 4, w = 5;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        v /= 1 + GetParam().drag * Dt;
        w /= 1 + GetParam().angularDrag * Dt;
        ASSERT_NEAR(rb.Velocity().z, v, 1e-5) << "step " << i;
        ASSERT_NEAR(rb.AngularVelocity().y, w, 1e-5) << "step " << i;
    }
}

// The first case must leave both speeds alone, and the last shows that linear drag does not leak
// into the spin.
INSTANTIATE_TEST_SUITE_P(Laws, DragTest,
                         ::testing::Values(DragCase{"None", 0, 0}, DragCase{"Light", 0.05f, 0.05f}, DragCase{"Heavy", 3, 10},
                                           DragCase{"LinearOnly", 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, ABodyNeverSleeps) {
    Floor();
    Rigidbody& rb = Ball("Ball", {0, 0.5f, 0});
    Steps(500);  // ten seconds at rest
    const Vector3 rest = rb.Position();
    EXPECT_NEAR(rest.y, 0.5f, 0.01f);
    // The single step after the impulse must already move the ball. At a speed of 1 it would cover
    // 0.02, so the limit of 0.01 leaves room for friction.
    rb.AddImpulse({1, 0, 0});
    Steps(1);
    EXPECT_GT(rb.Position().x, rest.x + 0.01f);
}

TEST_F(RigidBodyTest, GravityCanBeSwitchedOffPerBodyAndChangedForAll) {
    Rigidbody& a = Ball("A", {0, 10, 0});
    Rigidbody& b = Ball("B", {5, 10, 0});
    // The balls are 5 apart, so they never touch and b can only move through gravity.
    b.useGravity = false;
    Steps(10);
    EXPECT_LT(a.Position().y, 9.9f);
    EXPECT_EQ(b.Position().y, 10);

    Physics::gravity = {0, 0, 0};
    // Switching gravity off does not stop a ball that is already falling, so its speed is cleared
    // first. After that the height must stay exactly the same.
    a.SetVelocity({0, 0, 0});
    const float y = a.Position().y;
    Steps(10);
    EXPECT_EQ(a.Position().y, y);

    // Gravity now points upwards, which shows that both the shared value and the flag of b are
    // taken up by bodies already in the world.
    Physics::gravity = {0, 9.81f, 0};
    b.useGravity = true;
    Steps(10);
    EXPECT_GT(a.Position().y, y);
    EXPECT_GT(b.Position().y, 10);
}

TEST_F(RigidBodyTest, EverythingFallsAlikeEvenAfterAMassChange) {
    Rigidbody& light = Ball("Light", {0, 10, 0}, 1);
    Rigidbody& heavy = Ball("Heavy", {5, 10, 0}, 1);
    Steps(5);
    // The weight must follow the new mass. If the pull worked out for a mass of 1 were kept, the
    // ball would from here on gain only a fiftieth of the speed.
    heavy.mass = 50;
    Steps(20);
    EXPECT_NEAR(heavy.Velocity().y, light.Velocity().y, 1e-4f);
    // 25 steps in all, so the expected speed is -9.81 * 25 * 0.02 = -4.905.
    EXPECT_NEAR(heavy.Velocity().y, -9.81f * 25 * Dt, 1e-3f);
}

TEST_F(RigidBodyTest, ABodyKeepsItsVelocityWhileSwitchedOff) {
    Rigidbody& rb = Floating();
    rb.SetVelocity({3, 0, 0});
    Steps(1);
    rb.gameObject().SetActive(false);
    EXPECT_EQ(rb.Velocity(), Vector3(3, 0, 0));
    // A velocity set while the object is off must replace the old one and be there when it
    // returns.
    rb.SetVelocity({0, 2, 0});
    Steps(5);
    rb.gameObject().SetActive(true);
    // The start is read after switching on, so the check covers one step at the new velocity: 2 *
    // 0.02 = 0.04 upwards.
    const Vector3 at = rb.Position();
    Steps(1);
    EXPECT_NEAR(rb.Position().y, at.y + 2 * Dt, 1e-5f);
}

TEST_F(RigidBodyTest, SeveralCollidersMakeOneCompoundShape) {
    Floor();
    GameObject& g = Object("Dumbbell", {0, 2, 0});
    // The colliders come before the body here, so it has to gather those already on the object.
    // The next test takes the opposite order.
    auto& left = AddSphere(g, 0.5f);
    left.center = {-1, 0, 0};
    auto& right = AddSphere(g, 0.5f);
    right.center = {1, 0, 0};
    auto& rb = g.AddComponent<Rigidbody>();
    Steps(150);
    EXPECT_NEAR(rb.Position().y, 0.5f, 0.02f) << "it rests on both balls, its centre between them";
    // The load is even on both sides, so the pair must land level. The glm constructor takes w
    // first, which makes 1, 0, 0, 0 the identity.
    EXPECT_NEAR(std::abs(glm::dot(rb.Rotation(), Quaternion(1, 0, 0, 0))), 1, 1e-3f);
}

TEST_F(RigidBodyTest, AColliderAddedLaterJoinsTheBodysShape) {
    Floor();
    GameObject& g = Object("Late", {0, 2, 0});
    auto& rb = g.AddComponent<Rigidbody>();
    // With no collider yet, the body already falls. If the box added next did not reach its shape,
    // it would drop through the floor instead of resting at half its height.
    Steps(5);
    AddBox(g, {1, 1, 1});
    Steps(150);
    EXPECT_NEAR(rb.Position().y, 0.5f, 0.02f);
}

TEST_F(RigidBodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
    Floor();
    Rigidbody& rb = Ball("Ball", {0, 3, 0});
    Steps(5);
    // The object is fetched first because the body's reference is no use once it is destroyed.
    GameObject& g = rb.gameObject();
    Destroy(rb);
    Rigidbody& other = Ball("Other", {0, 5, 0});
    Steps(150);
    // Two radii of 0.5 put the centres 1 apart. The second ball falls straight down onto the top
    // of the first, so it stays there instead of rolling off.
    EXPECT_NEAR(other.Position().y, g.transform().Position().y + 1, 0.02f) << "lands on the now static ball";
}
