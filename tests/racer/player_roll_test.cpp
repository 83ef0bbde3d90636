// The wheel drive: speed caps, the clamp, the decaying torque, boosts and their cool-down,
// landings, the jump, pushes, a bot's respawn and the finish brake.
#include <vector>
#include <cmath>

#include "support/race_scene.h"

namespace {
// Checks the wheel drive of the player and a bot by setting a state, running drive steps and
// reading back speed, torque, cap and position. Tests of a single step call FixedUpdate directly,
// so no physics comes between; tests of timing let frames run the clock. Boosts and good landings
// raise one torque value, which decays while rolling, so tests read it just before each call.
// Tests of decay and landings release the wheels first, as neither counts before that.
constexpr float Step = Engine::FixedStep;
}

class PlayerRollTest : public RaceTest {
protected:
    // The player and one bot ("Red") in the race, released.
    void Race() {
        bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
        BootRace();
        StartRace();
    }
    // The velocity after one drive step, from a set velocity; nothing else moves in between.
    static Vector3 DriveStep(const std::string& colour, Vector3 v) {
        Wheel(colour).SetVelocity(v);
        // Called by hand so that only the drive acts on the set velocity; a full frame would add
        // physics.
        Roll(colour).FixedUpdate();
        return Wheel(colour).Velocity();
    }
};

TEST_F(PlayerRollTest, ThePlayersCapIsTheTunedMaximum) {
    Race();
    Tuning().SetDEBUG_MaxSpeed(13);
    Roll().FixedUpdate();
    EXPECT_EQ(Roll().CurrentMaxVelocity(), 13);
    Place("Red", {200, racer_settings::WheelRadius, 0});
    Tuning().SetDEBUG_MaxSpeed(17.5f);
    Roll().FixedUpdate();
    EXPECT_EQ(Roll().CurrentMaxVelocity(), 17.5f) << "the bots' positions never touch the player's cap";
}

struct BotCapCase {
    const char* name;
    float lead;  // the bot's x minus the player's
    float cap;
};

class BotCapTest : public PlayerRollTest, public ::testing::WithParamInterface<BotCapCase> {};

// The cap is the tuned speed less a tenth of the lead, never under 0: with 20, a lead of 5 gives
// 19.5, and 350 would give -15 but is held at 0.
TEST_P(BotCapTest, LevelOrAheadTheCapFallsATenthPerUnitOfLead) {
    const BotCapCase c = GetParam();
    Race();
    Tuning().SetDEBUG_MaxSpeedBot(20);
    Place("Blue", {50, racer_settings::WheelRadius, 0});
    Place("Red", {50 + c.lead, racer_settings::WheelRadius, -1.7f});
    // A backward speed is under every cap in the table, 0 included, so the clamp leaves it alone
    // and a change could only come from a pull.
    const Vector3 v = DriveStep("Red", {-1, 0, 0});
    EXPECT_FLOAT_EQ(Roll("Red").CurrentMaxVelocity(), c.cap);
    EXPECT_EQ(v, Vector3(-1, 0, 0)) << "no pull for a bot that is not behind";
    EXPECT_EQ(DriveStep("Red", {25, 0, 0}).x, c.cap) << "its speed is held at the cap";
}

INSTANTIATE_TEST_SUITE_P(Cases, BotCapTest,
                         ::testing::Values(BotCapCase{"Level", 0, 20}, BotCapCase{"AheadByFive", 5, 19.5f},
                                           BotCapCase{"AheadByAHundred", 100, 10}, BotCapCase{"AheadByTenCaps", 200, 0},
                                           BotCapCase{"FarAhead", 350, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Behind the player the cap is not worked out again: it keeps the value from the last step spent
// level or ahead, here 19.5. The bot gains speed instead, gap times step times difficulty; a gap
// of 40 at a difficulty of 0.25 gives 40 * 0.02 * 0.25 = 0.2 a step.
TEST_F(PlayerRollTest, ABotBehindIsPulledByTheGapAndKeepsItsCap) {
    Race();
    Tuning().SetDEBUG_MaxSpeedBot(15);
    Roll("Red").FixedUpdate();
    EXPECT_EQ(Roll("Red").CurrentMaxVelocity(), racer_settings::MaxVelocity) << "never level yet: the authored cap";
    Tuning().SetDEBUG_MaxSpeedBot(20);
    Place("Blue", {50, racer_settings::WheelRadius, 0});
    Place("Red", {55, racer_settings::WheelRadius, -1.7f});
    DriveStep("Red", {0, 0, 0});
    const float cap = Roll("Red").CurrentMaxVelocity();
    ASSERT_FLOAT_EQ(cap, 19.5f);
    const float difficulty = Roll("Red").Difficulty();
    EXPECT_GE(difficulty, 0);
    EXPECT_LE(difficulty, 0.25f);
    for (float gap : {0.5f, 8.0f, 40.0f}) {
        Place("Red", {50 - gap, racer_settings::WheelRadius, -1.7f});
        const Vector3 v = DriveStep("Red", {3, -1, 0});
        EXPECT_FLOAT_EQ(v.x, 3 + gap * Step * difficulty) << "gap " << gap;
        EXPECT_FLOAT_EQ(v.y, -1);
        EXPECT_EQ(v.z, 0);
        EXPECT_EQ(Roll("Red").CurrentMaxVelocity(), cap) << "the cap stays as it was";
    }
}

// Only forward speed is limited: -30 passes, and y and z are left as they were.
TEST_F(PlayerRollTest, SpeedAlongXIsClampedToTheCap) {
    Race();
    Tuning().SetDEBUG_MaxSpeed(20);
    const std::pair<Vector3, Vector3> cases[] = {{{25, -2, 0.5f}, {20, -2, 0.5f}},
                                                 {{20, 1, 0}, {20, 1, 0}},
                                                 {{12, 3, 0}, {12, 3, 0}},
                                                 {{-30, 0, 0}, {-30, 0, 0}}};
    for (auto [in, out] : cases) EXPECT_EQ(DriveStep("Blue", in), out) << in.x;
}

TEST_F(PlayerRollTest, TorqueDecaysOneUnitASecondDownToTheMinimum) {
    BootRace();
    PlayerRoll& roll = Roll();
    EXPECT_EQ(roll.RealTorque(), racer_settings::StartTorque);
    Frames(30);
    EXPECT_EQ(roll.RealTorque(), racer_settings::StartTorque) << "no decay before the release";
    StartRace();
    // Every rolling step takes one step's worth off, until the minimum is reached.
    float expected = roll.RealTorque();
    bool reachedMin = false;
    for (int i = 0; i < 400; ++i) {
        roll.FixedUpdate();
        // Repeats the drive's float arithmetic in the same order, so equality can be exact. The
        // comparison comes before the subtraction: the torque may dip under the minimum by less
        // than one step's worth and is set to it in the next step.
        expected = expected > roll.MinTorque ? expected - Step : roll.MinTorque;
        ASSERT_EQ(roll.RealTorque(), expected) << "step " << i;
        reachedMin = reachedMin || roll.RealTorque() == roll.MinTorque;
    }
    EXPECT_TRUE(reachedMin);
    EXPECT_EQ(roll.RealTorque(), roll.MinTorque) << "it rests at the minimum";

    roll.MinTorque = 12;
    roll.FixedUpdate();
    EXPECT_EQ(roll.RealTorque(), 12) << "a minimum above the torque is taken at the next rolling step";
}

TEST_F(PlayerRollTest, TheDecayIsOneUnitPerSecondOfRolling) {
    BootRace();
    StartRace();
    const float before = Roll().RealTorque();
    RunFor(2);
    EXPECT_NEAR(before - Roll().RealTorque(), 2, 0.05f);
}

// A boost is accepted only more than half a second after the last accepted one, counted on
// the physics clock (pads are met in the steps). The table starts the pair at several step
// numbers, as the clock's rounding differs from one to the next.
class BoostCooldownTest : public PlayerRollTest, public ::testing::WithParamInterface<int> {};

// A step is 0.02 s, so 25 steps are half a second and 26 are 0.52 s. The call at 25 is dropped,
// yet the one at 26 passes, so a dropped boost does not restart the wait; 51 and 52 repeat this
// from the boost at 26. The wheels are not released, so no decay disturbs the torque comparison.
TEST_P(BoostCooldownTest, ExactlyHalfASecondLaterIsDroppedOneStepMoreIsAccepted) {
    const long long first = GetParam();
    BootRace();
    PlayerRoll& roll = Roll();
    std::vector<std::pair<long long, bool>> accepted;
    auto& probe = Probe();
    probe.onFixed = [&] {
        // The clock and the step are not exact in binary, so the quotient is rounded; cutting it
        // off could give one step too few.
        const long long step = std::llround(Time::timeAsDouble() / static_cast<double>(Step));
        for (long long at : {first, first + 25, first + 26, first + 51, first + 52}) {
            if (step != at) continue;
            const float before = roll.RealTorque();
            roll.Boost(1);
            accepted.emplace_back(step - first, roll.RealTorque() != before);
        }
    };
    while (accepted.size() < 5) Frames(1, 0.1f);
    const std::vector<std::pair<long long, bool>> expected = {{0, true}, {25, false}, {26, true}, {51, false}, {52, true}};
    EXPECT_EQ(accepted, expected);
}

INSTANTIATE_TEST_SUITE_P(FromStep, BoostCooldownTest, ::testing::Values(30, 43, 84, 85, 86, 101, 250, 977, 4000));

// The clock must still be under half a second, where a last-boost time that merely began at 0
// would drop this boost.
TEST_F(PlayerRollTest, TheFirstBoostIsNeverDropped) {
    BootRace();
    ASSERT_LT(Time::time(), 0.5f);
    const float before = Roll().RealTorque();
    Roll().Boost(2);
    EXPECT_EQ(Roll().RealTorque(), before + 2) << "no boost was accepted before: there is nothing to cool down from";
}

// The second boost comes 2 s after the first and moves the end to 4 s after itself; without that
// the flames would go out 2 s earlier. The third, 0.25 s later, would move it to 4.25 s if it
// counted. The end is looked for between 3.95 and 4.02 s, as frames need not fall exactly on 4.
TEST_F(PlayerRollTest, FlamesBurnUntilFourSecondsAfterTheLastAcceptedBoost) {
    BootRace();
    GameObject& flames = Part("Blue", "Flames");
    RunFor(1);
    Roll().Boost(1);
    EXPECT_TRUE(flames.ActiveSelf());
    RunFor(2);
    const float last = Time::time();
    Roll().Boost(1);
    RunFor(0.25f);
    Roll().Boost(1);  // within the cool-down: dropped, the flames' time is not renewed
    while (Time::time() < last + 3.95f) {
        Frames(1);
        ASSERT_TRUE(flames.ActiveSelf()) << "at " << Time::time() - last << " s after the last accepted boost";
    }
    while (Time::time() < last + 4.02f) Frames(1);
    EXPECT_FALSE(flames.ActiveSelf());
}

// The gain is the index times 6 for the player and times 5 for a bot, so index 2 gives the player
// 12.
TEST_F(PlayerRollTest, GoodLandingsBoostByTheirIndex) {
    Race();
    RunFor(1);
    const std::tuple<const char*, int, float> cases[] = {{"Blue", 1, 6}, {"Blue", 2, 12}, {"Red", 1, 5}, {"Red", 3, 15}};
    for (auto [colour, index, gain] : cases) {
        const float before = Roll(colour).RealTorque();
        Roll(colour).Landing(index);
        EXPECT_FLOAT_EQ(Roll(colour).RealTorque() - before, gain) << colour << " index " << index;
        // Outlasts the half-second cool-down, so the next landing of the same wheel is not
        // dropped.
        RunFor(0.6f);
    }
    const float before = Roll().RealTorque();
    Roll().Landing(0);
    EXPECT_EQ(Roll().RealTorque(), before) << "a neutral probe adds nothing";
}

struct BadLandingCase {
    const char* name;
    const char* colour;
    float vx;
    float after;
};

class BadLandingTest : public PlayerRollTest, public ::testing::WithParamInterface<BadLandingCase> {};

// A bad landing multiplies the x speed alone, from the minimum upwards: the player's 8 becomes 4,
// while the next float below 8 stays. The bot's 7 is under the player's minimum but over its own
// 6, so it becomes 7 * 0.75 = 5.25.
TEST_P(BadLandingTest, FastEnoughSlowsDown) {
    const BadLandingCase c = GetParam();
    Race();
    Wheel(c.colour).SetVelocity({c.vx, -4, 0.25f});
    Roll(c.colour).Landing(-1);
    EXPECT_EQ(Wheel(c.colour).Velocity(), Vector3(c.after, -4, 0.25f));
}

// Player: landing minimum 8, slow-down 0.5; bot: 6 and 0.75.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLandingTest,
    ::testing::Values(BadLandingCase{"PlayerAtTheMinimum", "Blue", 8, 4}, BadLandingCase{"PlayerFast", "Blue", 16, 8},
                      BadLandingCase{"PlayerJustBelow", "Blue", std::nextafter(8.0f, 0.0f), std::nextafter(8.0f, 0.0f)},
                      BadLandingCase{"PlayerSlow", "Blue", 3, 3}, BadLandingCase{"BotAtTheMinimum", "Red", 6, 4.5f},
                      BadLandingCase{"BotJustBelow", "Red", std::nextafter(6.0f, 0.0f), std::nextafter(6.0f, 0.0f)},
                      BadLandingCase{"BotUsesItsOwnMinimum", "Red", 7, 5.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerRollTest, LandingsCountOnlyWhileRolling) {
    BootRace();
    RunFor(1);
    const float before = Roll().RealTorque();
    Roll().Landing(2);
    EXPECT_EQ(Roll().RealTorque(), before) << "not before the release";
    StartRace();
    Racer().SetGoal();
    RunFor(0.6f);
    // Read after the wait, just before the call, so a change during the wait cannot pass for an
    // effect of the landing.
    const float atGoal = Roll().RealTorque();
    Roll().Landing(2);
    EXPECT_EQ(Roll().RealTorque(), atGoal) << "not after the goal";
}

struct JumpImpulseCase {
    float vy;
    float lift;  // the impulse's y; its x is lift * JumpForward
};

class JumpTest : public PlayerRollTest, public ::testing::WithParamInterface<JumpImpulseCase> {};

TEST_P(JumpTest, RisingPlayerJumpsByItsVerticalSpeedUpToFiveTimesTheForce) {
    const JumpImpulseCase c = GetParam();
    Race();
    Wheel().SetVelocity({10, c.vy, 0});
    Roll().Jump();
    const Vector3 v = Wheel().Velocity();
    EXPECT_FLOAT_EQ(v.x, 10 + c.lift * 0.5f);
    EXPECT_FLOAT_EQ(v.y, c.vy + c.lift);
    EXPECT_EQ(v.z, 0);

    Wheel("Red").SetVelocity({10, c.vy, 0});
    Roll("Red").Jump();
    EXPECT_EQ(Wheel("Red").Velocity(), Vector3(10, c.vy, 0)) << "bots never jump";
}

// Jump force 1.2, so the lift is capped at 6.
INSTANTIATE_TEST_SUITE_P(Cases, JumpTest,
                         ::testing::ValuesIn(std::vector<JumpImpulseCase>{
                             {-3, 0}, {0, 0}, {0.5f, 0.6f}, {2.5f, 3}, {5, 6}, {5.5f, 6}, {40, 6}}),
                         [](const auto& info) {
                             // Test names may hold no sign or point, so -3 becomes vyMinus30tenths
                             // and 0.5 becomes vy5tenths.
                             const int tenths = static_cast<int>(std::lround(info.param.vy * 10));
                             return std::string(tenths < 0 ? "vyMinus" : "vy") + std::to_string(std::abs(tenths)) + "tenths";
                         });

// Only the side the pusher is on matters, not its distance: a push adds 1/30 in x and 1/15 in z,
// away from it, and 1/15 upwards. With equal coordinates the push goes to the negative side.
TEST_F(PlayerRollTest, APushSendsTheWheelAwayFromThePusher) {
    Race();
    const Vector3 w{30, racer_settings::WheelRadius, 1};
    const std::pair<Vector3, Vector3> cases[] = {
        {{29, 0.6f, 0}, {1.0f / 30, 1.0f / 15, 1.0f / 15}},    // from behind and the right
        {{31, 0.6f, 2}, {-1.0f / 30, 1.0f / 15, -1.0f / 15}},  // from ahead and the left
        {{30, 0.6f, 1}, {-1.0f / 30, 1.0f / 15, -1.0f / 15}},  // level on both: towards -x and -z
        {{29, 0.6f, 1}, {1.0f / 30, 1.0f / 15, -1.0f / 15}},  {{30, 0.6f, -3}, {-1.0f / 30, 1.0f / 15, 1.0f / 15}},
    };
    for (auto [pusher, dv] : cases) {
        // Set anew for each case, because a push adds to the velocity already there.
        Place("Red", w);
        Wheel("Red").SetVelocity({5, 0, 0});
        Roll("Red").PushForce(pusher);
        const Vector3 v = Wheel("Red").Velocity();
        EXPECT_FLOAT_EQ(v.x, 5 + dv.x) << pusher.x << "," << pusher.z;
        EXPECT_FLOAT_EQ(v.y, dv.y);
        EXPECT_FLOAT_EQ(v.z, dv.z);
    }
}

// x and y follow the player, but z goes to 0 although the player was placed at 2.
TEST_F(PlayerRollTest, RespawnPutsTheBotBehindAndAboveThePlayerAtRest) {
    Race();
    Place("Blue", {80, 3.5f, 2});
    Frames(1);
    const Vector3 p = Wheel().transform().Position();
    Rigidbody& bot = Wheel("Red");
    bot.SetVelocity({4, -20, 1});
    bot.SetAngularVelocity({0, 0, -30});
    bot.constraints = RigidbodyConstraints::None;
    Roll("Red").Respawn();
    EXPECT_EQ(bot.transform().Position(), Vector3(p.x - 10, p.y + 20, 0));
    EXPECT_EQ(bot.Velocity(), Vector3(0));
    EXPECT_EQ(bot.AngularVelocity(), Vector3(0));
    EXPECT_EQ(bot.constraints, RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY)
        << "the authored constraints come back";
    const Vector3 angles = bot.transform().LocalEulerAngles();
    EXPECT_NEAR(angles.x, 270, 1e-3f) << "axle back along -z: -90 degrees";
    EXPECT_NEAR(angles.y, 0, 1e-3f);
    EXPECT_NEAR(angles.z, 0, 1e-3f);
}

// Above 0.1 a step keeps 92 percent of the x speed; at or below it, backward speed included, x
// becomes 0 at once. Multiplying alone would only creep towards a standstill.
TEST_F(PlayerRollTest, TheFinishBrakeTakesEightPercentAStepAndStopsAtATenth) {
    Race();
    Roll().StopTorque();
    const float torque = Roll().RealTorque();
    const std::pair<float, float> cases[] = {{10, 10 * 0.92f}, {0.11f, 0.11f * 0.92f}, {0.1f, 0}, {0.05f, 0}, {-4, 0}};
    for (auto [in, out] : cases) EXPECT_EQ(DriveStep("Blue", {in, -1, 0}).x, out) << in;
    EXPECT_EQ(Roll().RealTorque(), torque) << "no torque after the finish";

    Wheel().SetVelocity({10, 0, 0});
    float vx = 10;
    // From 10 it takes 56 steps to fall under 0.1 and the 57th sets 0, so 80 are enough.
    for (int i = 0; i < 80; ++i) {
        Roll().FixedUpdate();
        vx = vx > 0.1f ? vx * 0.92f : 0;
        ASSERT_EQ(Wheel().Velocity().x, vx);
    }
    EXPECT_EQ(vx, 0);
}
