// Steering: the player's drag moves a target across the lane and the wheel follows it in the
// physics steps; bots wander towards their own targets; nobody leaves the lane.
#include "racer/bot_input.h"
#include "racer/player_road.h"
#include "support/race_scene.h"

namespace {
constexpr float Limit = 4.5f;
}

class SteeringTest : public RaceTest {
protected:
    static PlayerRoad& Road(const std::string& colour = "Blue") { return *Root(colour).GetComponent<PlayerRoad>(); }
    static BotInput& Bot(const std::string& colour) { return *Root(colour).GetComponent<BotInput>(); }
    static void Drag(float mouseX, bool held = true) {
        Input::State().pointerHeld = held;
        Input::State().mouseX = mouseX;
    }
};

struct GateCase {
    const char* name;
    bool held;
    enum When { Playing, BeforeStart, AfterFail, AfterWin, AfterGoal } when;
    bool steers;
};

class SteeringGateTest : public SteeringTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(SteeringGateTest, OnlyAHeldPointerSteersARollingPlayerInPlay) {
    const GateCase c = GetParam();
    BootRace();
    if (c.when != GateCase::BeforeStart) StartRace();
    if (c.when == GateCase::AfterFail) Game().Fail();
    if (c.when == GateCase::AfterWin) Game().Win();
    if (c.when == GateCase::AfterGoal) Racer().SetGoal();
    Drag(0.5f, c.held);
    Frames(1);
    // Scaled by the screen width (1080 here) and the lateral tuning (4); a drag to the right
    // moves the target towards -z.
    const float force = 0.5f * (1000.0f / 1080.0f);
    const float expected = c.steers ? 0 - (1.0f / 60) * force * 4 : 0;
    EXPECT_FLOAT_EQ(Road().TargetZ(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SteeringGateTest,
                         ::testing::Values(GateCase{"HeldInPlay", true, GateCase::Playing, true},
                                           GateCase{"NotHeld", false, GateCase::Playing, false},
                                           GateCase{"BeforeTheStart", true, GateCase::BeforeStart, false},
                                           GateCase{"AfterAFail", true, GateCase::AfterFail, false},
                                           GateCase{"AfterTheWin", true, GateCase::AfterWin, false},
                                           GateCase{"AfterTheGoal", true, GateCase::AfterGoal, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame of 1/16 s and the lateral tuning 4 make each turn's step exactly force / 4.
TEST_F(SteeringTest, ATurnOntoTheEdgeOrBeyondLeavesTheTargetWhereItWas) {
    BootRace();
    StartRace();
    Frames(1, 0.0625f);
    PlayerRoad& road = Road();
    const std::pair<float, float> turns[] = {
        {-17, 4.25f},                               // in the lane
        {-1, 4.25f},                                // onto the edge: refused
        {-0.5f, 4.375f},   {-40, 4.375f},           // far beyond
        {35, -4.375f},                              // across to the other side
        {0.5f, -4.375f},                            // onto the other edge
        {0.25f, -4.4375f}, {-17.75f, 0},  {18, 0},  // from the centre onto an edge
        {-18, 0},
    };
    for (auto [force, target] : turns) {
        road.Turn(force);
        EXPECT_EQ(road.TargetZ(), target) << "turn " << force;
    }
}

struct EdgeCase {
    const char* colour;
    float z;
};

class EdgeTest : public SteeringTest, public ::testing::WithParamInterface<EdgeCase> {};

// The steering would move the wheel on after the clamp: the player's target is on the same
// side, and bots stop steering once the game has left play (the clamp never stops).
TEST_P(EdgeTest, AWheelPushedOutOfTheLaneIsBackOnTheEdgeAfterTheNextFrame) {
    const EdgeCase c = GetParam();
    bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    BootRace();
    StartRace();
    Frames(1, 0.0625f);
    Road().Turn(c.z > 0 ? -17.5f : 17.5f);
    ASSERT_EQ(Road().TargetZ(), c.z > 0 ? 4.375f : -4.375f);
    Game().Fail();
    const Vector3 p = Wheel(c.colour).transform().Position();
    Place(c.colour, {p.x, p.y, c.z});
    Frames(1);
    EXPECT_EQ(Wheel(c.colour).transform().Position().z, c.z > 0 ? Limit : -Limit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeTest, ::testing::Values(EdgeCase{"Blue", 6}, EdgeCase{"Blue", -7}, EdgeCase{"Red", 5}, EdgeCase{"Red", -9}),
    [](const auto& info) { return std::string(info.param.colour) + (info.param.z > 0 ? "Left" : "Right"); });

TEST_F(SteeringTest, ThePlayersWheelCoversATenthOfTheWayToItsTargetEachStep) {
    BootRace();
    StartRace();
    Frames(1, 0.0625f);
    Road().Turn(-8);
    ASSERT_EQ(Road().TargetZ(), 2);
    // One step a frame; the wheel rolls on the floor, held by the height keeper meanwhile.
    float z = Wheel().transform().Position().z;
    for (int i = 0; i < 30; ++i) {
        Frames(1, 0.02f);
        const float now = Wheel().transform().Position().z;
        EXPECT_FLOAT_EQ(now, z + (2 - z) / 10) << "step " << i;
        z = now;
    }
    EXPECT_GT(z, 1.9f);
    EXPECT_NEAR(Wheel().transform().Position().y, racer_settings::WheelRadius, 0.01f) << "still on the floor";
}

TEST_F(SteeringTest, ABotCoversAHundredthOfTheWayToItsTargetEachFrame) {
    bots = {{"Red", {40, racer_settings::WheelRadius, -1.7f}}};  // well clear of the player
    BootRace();
    StartRace();
    BotInput& bot = Bot("Red");
    // Frames without a physics step count too: the pull is per frame.
    float z = Wheel("Red").transform().Position().z;
    int moving = 0;
    for (int f = 0; f < 200; ++f) {
        Frames(1, f % 3 ? 1.0f / 60 : 0.01f);
        const float now = Wheel("Red").transform().Position().z;
        EXPECT_FLOAT_EQ(now, z + (bot.Target() - z) / 100) << "frame " << f;  // a new target counts at once
        moving += now != z;
        z = now;
    }
    EXPECT_GT(moving, 100);
    EXPECT_NEAR(Wheel("Red").transform().Position().y, racer_settings::WheelRadius, 0.01f) << "still on the floor";
}

TEST_F(SteeringTest, ABotOnItsTargetStaysPut) {
    bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    BootRace();
    StartRace();
    BotInput& bot = Bot("Red");
    Frames(1, 0.02f);
    const Vector3 p = Wheel("Red").transform().Position();
    Place("Red", {p.x, p.y, bot.Target()});
    Frames(1, 0.02f);
    int checked = 0;
    for (int f = 0; f < 60; ++f) {
        const float target = bot.Target();
        const float z = Wheel("Red").transform().Position().z;
        if (z != target) break;  // a new target was drawn
        Frames(1, 0.02f);
        if (bot.Target() != target) break;
        EXPECT_EQ(Wheel("Red").transform().Position().z, z);
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

TEST_F(SteeringTest, BotsWanderOnlyWhileRollingInPlay) {
    bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    BootRace();
    Frames(60);
    EXPECT_EQ(Wheel("Red").transform().Position().z, -1.7f) << "not before the start";
    StartRace();
    Frames(30);
    Game().Fail();
    Frames(1);
    const float z = Wheel("Red").transform().Position().z;
    Frames(60);
    EXPECT_NEAR(Wheel("Red").transform().Position().z, z, 1e-5f) << "not after the game left play";
}
