// Ground contact: probe reports become landings after air time, the player's automatic jump,
// the downslope boost of a slow player, the height keeper and its wind effect.
#include "platform/render/particle_system.h"
#include "racer/detector_master.h"
#include "racer/prevent_falling.h"
#include "support/race_scene.h"

namespace {
constexpr float Frame = 0.0625f;  // the clock stays exact in binary
}

// Weightless and without a floor, nothing reports but the test: each contact is a direct
// call, at frame times that are exact binary fractions. Air times: landing after more than
// 0.25 s (four frames), jump 0.125 s (two frames) after the last contact.
class GroundContactTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        Physics::gravity = {0, 0, 0};
        floor = false;
        bootFrame = Frame;
        bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    }
    void Race() {
        BootRace();
        for (const char* c : {"Blue", "Red"}) {
            Master(c).MinAirTime = 0.25f;
            Master(c).MinAirTimeJump = 0.125f;
        }
        Game().StartLevel();
        Frames(1, Frame);
        for (const char* c : {"Blue", "Red"}) {
            Wheel(c).drag = 0;
            Wheel(c).SetVelocity({10, 0, 0});
        }
    }
    static DetectorMaster& Master(const std::string& colour = "Blue") {
        return PartComponent<DetectorMaster>(colour, "Detectors");
    }
    // A bad probe's contact from a fast wheel: true when it was a landing (the wheel slowed).
    static bool BadContact(const std::string& colour = "Blue") {
        Wheel(colour).SetVelocity({10, 0, 0});
        Master(colour).Collide(-1);
        return Wheel(colour).Velocity().x != 10;
    }
    // A good probe's contact at the given forward speed: the torque it added.
    static float GoodContact(float vx, const std::string& colour = "Blue") {
        Wheel(colour).SetVelocity({vx, 0, 0});
        const float before = Roll(colour).RealTorque();
        Master(colour).Collide(1);
        return Roll(colour).RealTorque() - before;
    }
    static void Air(int frames) { Frames(frames, Frame); }
};

TEST_F(GroundContactTest, OnlyTheFirstContactAfterMoreThanTheAirTimeLands) {
    Race();
    Air(1);
    EXPECT_TRUE(BadContact()) << "the first contact after the start's air time";
    EXPECT_FALSE(BadContact()) << "a second probe in the same step sees no air time";
    for (int i = 0; i < 12; ++i) {
        Air(1);
        EXPECT_FALSE(BadContact()) << "rolling on: contact " << i;
    }
    Air(4);
    EXPECT_FALSE(BadContact()) << "exactly the air time is not enough";
    Air(5);
    EXPECT_TRUE(BadContact()) << "a little more is";
    EXPECT_EQ(Wheel().Velocity().x, 5) << "the player's slow-down";
    Air(3);
    Master().Collide(0);  // a neutral probe ends the flight without an effect
    Air(3);
    EXPECT_FALSE(BadContact());
}

TEST_F(GroundContactTest, BotsLandToo) {
    Race();
    Air(5);
    EXPECT_TRUE(BadContact("Red"));
    EXPECT_EQ(Wheel("Red").Velocity().x, 7.5f) << "the bot's own slow-down";
    Air(5);
    EXPECT_EQ(GoodContact(10, "Red"), 5) << "a bot's good landing";
}

struct JumpCase {
    const char* name;
    float vy;         // when the jump is due
    int badAgo;       // frames between a bad landing and the take-off; -1: none
    const char* who;  // whose wheel
    bool jumps;
};

class AutoJumpTest : public GroundContactTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(AutoJumpTest, OncePerFlightJustAfterTakeOff) {
    const JumpCase c = GetParam();
    Race();
    Air(5);
    if (c.badAgo >= 0) {
        ASSERT_TRUE(BadContact(c.who));
        for (int i = 0; i < c.badAgo; ++i) {
            Air(1);
            Master(c.who).Collide(0);  // rolling on after the bad landing
        }
    } else {
        Master(c.who).Collide(0);
    }
    Wheel(c.who).SetVelocity({10, c.vy, 0});
    Air(1);
    EXPECT_EQ(Wheel(c.who).Velocity().y, c.vy) << "not yet";
    Air(2);
    const float vy = Wheel(c.who).Velocity().y;
    if (c.jumps)
        EXPECT_FLOAT_EQ(vy, c.vy + c.vy * 1.2f);
    else
        EXPECT_EQ(vy, c.vy);
    Wheel(c.who).SetVelocity({10, 2, 0});
    Air(6);
    EXPECT_EQ(Wheel(c.who).Velocity().y, 2) << "one try per flight";
}

// A bad landing's shadow lasts one second: 16 frames.
INSTANTIATE_TEST_SUITE_P(Cases, AutoJumpTest,
                         ::testing::Values(JumpCase{"Rising", 2, -1, "Blue", true},
                                           JumpCase{"AlreadyFalling", -1, -1, "Blue", false},
                                           JumpCase{"Level", 0, -1, "Blue", false},
                                           JumpCase{"BadLandingJustBefore", 2, 0, "Blue", false},
                                           JumpCase{"BadLandingThreeQuartersBefore", 2, 12, "Blue", false},
                                           JumpCase{"BadLandingOverASecondBeforeTheJump", 2, 15, "Blue", true},
                                           JumpCase{"BotNeverJumps", 2, -1, "Red", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroundContactTest, ASlowPlayerOnAGoodProbeGetsADownslopeBoostOnceASecond) {
    Race();
    std::vector<float> boostedAt;
    Air(17);  // past the first second of the clock
    if (GoodContact(3) != 0) boostedAt.push_back(Time::time());
    for (int i = 0; i < 56; ++i) {  // 3.5 s of rolling on a good probe
        Air(1);
        if (GoodContact(3) != 0) boostedAt.push_back(Time::time());
    }
    ASSERT_EQ(boostedAt.size(), 4u);
    for (size_t i = 1; i < boostedAt.size(); ++i) {
        EXPECT_GT(boostedAt[i] - boostedAt[i - 1], 1);
        EXPECT_LE(boostedAt[i] - boostedAt[i - 1], 1 + Frame);
    }
}

TEST_F(GroundContactTest, NoDownslopeBoostWhenFastOrForABot) {
    Race();
    Air(5);
    EXPECT_EQ(GoodContact(10), 6) << "the landing itself";
    Air(5);
    EXPECT_EQ(GoodContact(3, "Red"), 5) << "the bot's landing";
    for (int i = 0; i < 40; ++i) {
        Air(1);
        ASSERT_EQ(GoodContact(10), 0) << "fast player, contact " << i;
        ASSERT_EQ(GoodContact(3, "Red"), 0) << "slow bot, contact " << i;
    }
}

// The height keeper, called at once after placing the wheel over the floor (top at y = 0).
class HeightKeeperTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        Physics::gravity = {0, 0, 0};
    }
    static PreventFalling& Keeper() { return PartComponent<PreventFalling>("Blue", "HeightKeeper"); }
    static void KeepAt(Vector3 p) {
        Place("Blue", p);
        PartComponent<FollowWheel>("Blue", "HeightKeeper").Follow();
        Keeper().FixedUpdate();
    }
    static bool Wind() { return Keeper().WindFX->IsPlaying(); }
};

TEST_F(HeightKeeperTest, WindBlowsOnlyMoreThanTenUnitsAboveTheGround) {
    BootRace();
    StartRace();
    const std::pair<float, bool> heights[] = {{14, true}, {10.05f, true}, {9.95f, false},
                                              {12, true}, {3, false},     {30, true}};
    for (auto [h, wind] : heights) {
        KeepAt({20, h, 0});
        EXPECT_EQ(Wind(), wind) << "at " << h;
    }
    Racer().SetGoal();
    KeepAt({20, 30, 0});
    EXPECT_FALSE(Wind()) << "the wind stops with the rolling";
}

TEST_F(HeightKeeperTest, NoWindBeforeTheStart) {
    BootRace();
    KeepAt({0, 30, 0});
    EXPECT_FALSE(Wind());
}

TEST_F(HeightKeeperTest, HoldsARollingWheelAtItsRadiusAboveTheGround) {
    BootRace();
    StartRace();
    KeepAt({20, 1.3f, 2});
    const Vector3 held = Wheel().transform().Position();
    EXPECT_EQ(held.x, 20);
    EXPECT_NEAR(held.y, 0.6f, 1e-5f) << "within reach: put back on the ground";
    EXPECT_EQ(held.z, 2);
    KeepAt({20, 2.5f, 2});
    EXPECT_EQ(Wheel().transform().Position(), Vector3(20, 2.5f, 2)) << "out of reach: left flying";
}
