// The rider: walk or run by the wheel's forward speed, spin in free fall, the diamond pulse.
#include "field/player_animation.h"
#include "field/player_diamond_anim.h"
#include "platform/anim/animator.h"
#include "support/race_scene.h"

// Drives the blue racer's rider by hand and reads the outcome from its animator. The usual path is
// to boot and start a race, set the wheel's velocity, run the rider's LateUpdate, which picks the
// cycle and sets a trigger, and then advance the animator, which turns the trigger into a state.
// Tests that look at the trigger itself leave out the last step. The diamond pulse is checked
// separately, through the figure's scale over time.
class RiderTest : public RaceTest {
protected:
    static PlayerAnimation& Rider() { return PartComponent<PlayerAnimation>("Blue", "Rider"); }
    static Animator& Anim() { return PartComponent<Animator>("Blue", "Rider"); }
    // One after-frame pass of the rider at this forward speed, then one animator step.
    static void RideAt(float vx) {
        Wheel().SetVelocity({vx, 0, 0});
        Rider().LateUpdate();
        Anim().Advance(0.01f);
    }
};

// One row of the table below: a forward speed, the state the animator must reach, and the playback
// speed it must be given.
struct CycleCase {
    float vx;
    const char* cycle;
    float speed;
};

class RiderCycleTest : public RiderTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(RiderCycleTest, TheCycleAndItsSpeedFollowTheForwardSpeed) {
    const CycleCase c = GetParam();
    BootRace();
    StartRace();
    RideAt(c.vx);
    EXPECT_EQ(Anim().CurrentState(), c.cycle);
    EXPECT_FLOAT_EQ(Anim().GetFloat("Speed"), c.speed);
}

// Walking holds below 2 and backwards, at vx / 5 but at least 0.1: 1.5 gives 0.3, while 0.3 would
// give 0.06 and is raised to 0.1. From 2 on the rider runs at vx / 10, kept between 0.5 and 2: 12
// gives 1.2, 4 is raised to 0.5 and 30 is cut to 2.
INSTANTIATE_TEST_SUITE_P(Cases, RiderCycleTest,
                         ::testing::Values(CycleCase{2, "Run", 0.5f}, CycleCase{-3, "Walk", 0.1f}, CycleCase{30, "Run", 2},
                                           CycleCase{0.3f, "Walk", 0.1f}, CycleCase{1.5f, "Walk", 0.3f},
                                           CycleCase{1.99f, "Walk", 0.398f}, CycleCase{4, "Run", 0.5f},
                                           CycleCase{12, "Run", 1.2f}, CycleCase{20, "Run", 2}),
                         [](const auto& info) {
                             // Test names may not hold a minus sign or a decimal point, so the
                             // speed is written in hundredths: -3 becomes vxMinus300cents.
                             const int cents = static_cast<int>(info.param.vx * 100);
                             return std::string(cents < 0 ? "vxMinus" : "vx") + std::to_string(std::abs(cents)) + "cents";
                         });

TEST_F(RiderTest, BeforeTheStartNothingIsChosen) {
    BootRace();
    std::vector<std::string> entered;
    Anim().stateEntered.AddListener([&](const std::string& s) { entered.push_back(s); });
    Frames(30);
    Rider().LateUpdate();
    EXPECT_EQ(Anim().CurrentState(), "Idle");
    EXPECT_FALSE(Anim().GetTrigger("Walk"));
    EXPECT_FALSE(Anim().GetTrigger("Run"));
    // Even the slowest walk would write 0.1, so a zero shows that the rider left the parameter
    // alone.
    EXPECT_EQ(Anim().GetFloat("Speed"), 0) << "not written";
    EXPECT_TRUE(entered.empty());
}

TEST_F(RiderTest, AChangeOfCycleSetsItsTriggerOnce) {
    BootRace();
    StartRace();
    // Brings the rider into Walk before the listener is added, so the list holds later changes
    // only.
    RideAt(1);
    ASSERT_EQ(Anim().CurrentState(), "Walk");
    std::vector<std::string> entered;
    Anim().stateEntered.AddListener([&](const std::string& s) { entered.push_back(s); });
    // All four speeds are at or above 2, so together they may enter Run just once; the two slow
    // ones after them enter Walk once.
    for (float vx : {6.0f, 8.0f, 11.0f, 3.0f}) RideAt(vx);
    RideAt(1.5f);
    RideAt(0.5f);
    EXPECT_EQ(entered, (std::vector<std::string>{"Run", "Walk"}));

    // Within a frame: the second pass in the same cycle leaves the trigger alone.
    Wheel().SetVelocity({9, 0, 0});
    Rider().LateUpdate();
    ASSERT_TRUE(Anim().GetTrigger("Run"));
    // Cleared by hand without advancing the animator, so a second setting by the next pass would
    // show.
    Anim().ResetTrigger("Run");
    Rider().LateUpdate();
    EXPECT_FALSE(Anim().GetTrigger("Run")) << "set once per change of cycle";
}

TEST_F(RiderTest, FreeFallSpinsOnceAndEndsTheCycles) {
    BootRace();
    StartRace();
    RideAt(8);
    GameObject& rotator = Part("Blue", "Rotator");
    Rider().FreeFall();
    EXPECT_EQ(rotator.transform().Parent(), &Wheel().transform());
    EXPECT_EQ(rotator.transform().LocalPosition(), Vector3(0));
    // FreeFall only sets the trigger; the state changes when the animator advances.
    Anim().Advance(0.01f);
    EXPECT_EQ(Anim().CurrentState(), "Spin");

    // Moved off centre so that a second FreeFall that centred the rotator again would be noticed.
    rotator.transform().SetLocalPosition({0.5f, 0, 0});
    Rider().FreeFall();
    EXPECT_FALSE(Anim().GetTrigger("Spin")) << "a second free fall sets nothing";
    EXPECT_EQ(rotator.transform().LocalPosition(), Vector3(0.5f, 0, 0)) << "and moves nothing";
    const float speed = Anim().GetFloat("Speed");
    // Without the fall this speed would choose Walk and write 0.2; the 0.8 from riding at 8 has to
    // stay.
    RideAt(1);
    EXPECT_EQ(Anim().CurrentState(), "Spin") << "no cycle is chosen any more";
    EXPECT_EQ(Anim().GetFloat("Speed"), speed);
}

TEST_F(RiderTest, TheRiderFollowsTheWheel) {
    BootRace();
    StartRace();
    Place("Blue", {12, 3, 1.5f});
    // Called directly, with no frame in between in which physics could move the wheel away from
    // the place just set.
    Rider().LateUpdate();
    EXPECT_EQ(Part("Blue", "Rider").transform().Position(), Vector3(12, 3, 1.5f));
}

TEST_F(RiderTest, DiamondPulsesDoNotAddUp) {
    BootRace();
    Transform& figure = Part("Blue", "Figure").transform();
    PlayerDiamondAnim& pulse = *figure.gameObject().GetComponent<PlayerDiamondAnim>();
    ASSERT_EQ(figure.LocalScale(), Vector3(1));
    pulse.Collect();
    EXPECT_EQ(figure.LocalScale(), Vector3(1.25f));
    Frames(6, 1.0f / 60);  // 0.1 s: shrinks at one unit a second
    EXPECT_NEAR(figure.LocalScale().x, 1.15f, 1e-4f);
    // The pulse sets the scale instead of adding to it: another 0.25 on top of 1.15 would give
    // 1.4.
    pulse.Collect();
    EXPECT_EQ(figure.LocalScale(), Vector3(1.25f)) << "back to the full swell, not beyond";
    // Shrinking by 0.25 at one unit a second takes a quarter of a second, so the pulse is long
    // over. The exact comparison requires it to stop at 1 without undershooting.
    RunFor(0.5f);
    EXPECT_EQ(figure.LocalScale(), Vector3(1)) << "snapped back to the rest size";
}
