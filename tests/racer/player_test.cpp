// A racer's state on a small race: the release at the start, the player's fail and win
// checks, the crown and the tutorial field.
#include "field/ui_ranking.h"
#include "support/race_scene.h"
#include "ui/ui_manager.h"

namespace {
// Adds one for each recorded event named "game_finished", over the whole recording. A second
// report of the same fail therefore shows up as 2, so callers can test for exactly one.
int Finished(RecordingAnalytics& a) {
    int n = 0;
    for (auto& e : a.Events()) n += e["event"] == "game_finished";
    return n;
}
}  // namespace

class PlayerStateTest : public RaceTest {};

TEST_F(PlayerStateTest, PlayReleasesEveryRacerWithItsStartImpulse) {
    // The field is set before the boot, as are the extras and the tutorial flag in the tests
    // below.
    bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    BootRace();
    for (const char* colour : {"Blue", "Red"}) {
        EXPECT_EQ(Racer(colour).GetState(), PlayerState::Idle);
        EXPECT_TRUE(Wheel(colour).IsKinematic());
        EXPECT_TRUE(Racer(colour).NamePopup->ActiveSelf());
    }
    Frames(5);
    EXPECT_EQ(Racer().GetState(), PlayerState::Idle) << "nothing moves before play";

    StartRace();
    // The impulse is the only change since the release: the frame's steps ran before it.
    const std::pair<const char*, Vector3> expected[] = {{"Blue", {8, 1, 0}}, {"Red", {7, 1, 0}}};
    for (auto [colour, v] : expected) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(Racer(colour).GetState(), PlayerState::Slide);
        EXPECT_FALSE(Wheel(colour).IsKinematic());
        EXPECT_FALSE(Racer(colour).NamePopup->ActiveSelf()) << "the name tag is hidden";
        EXPECT_EQ(Wheel(colour).Velocity(), v);
    }
    EXPECT_FALSE(Part("Blue", "Flames").ActiveSelf()) << "no flames without the start boost";
}

// The start boost doubles the player's push, without the lift, and lights the flames for
// four seconds; the race may start at any time after the level opened.
class StartBoostTest : public RaceTest, public ::testing::WithParamInterface<float> {};

// The wait before the boost varies, so the four seconds must run from the start of the race. With
// a wait of 2 s, flames timed from the opening of the level would be out about 2 s into the race
// and fail the check at 3.9 s.
TEST_P(StartBoostTest, DoublePushAndFlamesForFourSeconds) {
    BootRace();
    RunFor(GetParam());
    Racer().StartBoostOn();
    EXPECT_TRUE(Part("Blue", "Flames").ActiveSelf()) << "the flames light when the boost is bought";
    StartRace();
    // Twice the 8 along x that a plain start gives Blue, with 0 instead of 1 for the lift.
    EXPECT_EQ(Wheel().Velocity(), Vector3(16, 0, 0));
    // Taken once the race has started. The checks at 3.9 s and from 4.05 s bracket the four
    // seconds and leave room for the length of a frame.
    const float started = Time::time();
    RunFor(3.9f);
    EXPECT_TRUE(Part("Blue", "Flames").ActiveSelf());
    while (Time::time() < started + 4.05f) Frames(1);
    EXPECT_FALSE(Part("Blue", "Flames").ActiveSelf()) << "the flames go out four seconds after the start";
}

INSTANTIATE_TEST_SUITE_P(StartAfter, StartBoostTest, ::testing::Values(0.0f, 0.3f, 2.0f),
                         [](const auto& info) { return "ms" + std::to_string(static_cast<int>(info.param * 1000)); });

// One placement and velocity of the player's wheel, and whether the fail check must end the game
// there.
struct FailCase {
    const char* name;
    float dx;  // past the start
    Vector3 v;
    bool fails;
};

class FailCheckTest : public RaceTest, public ::testing::WithParamInterface<FailCase> {};

// The check runs in the racer's Update; calling it right after placing the wheel keeps the
// physics from changing the values under test.
TEST_P(FailCheckTest, FarAndSlowFailsOnce) {
    const FailCase c = GetParam();
    BootRace();
    StartRace();
    Player& p = Racer();
    Place("Blue", {playerStart.x + c.dx, playerStart.y, 0});
    Wheel().SetVelocity(c.v);
    // Drops whatever the start of the race recorded, so the count at the end holds only the buzz
    // of the fail.
    haptics->Clear();
    p.Update();
    EXPECT_EQ(State(), c.fails ? GameState::Fail : GameState::Play);
    EXPECT_EQ(p.IsDead(), c.fails);
    // A second check under the same conditions: the player is already dead, and the report must
    // not be sent again.
    p.Update();
    EXPECT_EQ(Finished(*analytics), c.fails ? 1 : 0);
    if (!c.fails) return;
    // Whole frames run the check through the engine as well, which must add neither a report nor a
    // buzz.
    Frames(3);
    EXPECT_EQ(Finished(*analytics), 1) << "a fail is reported once";
    EXPECT_EQ(haptics->Calls().size(), 1u) << "one buzz for the fail";
}

// A fail needs both more than 10 past the start and less than 2 along x. At exactly 10 a standing
// wheel survives; at 10.5 a speed of 1.99 fails and 2 does not. Only the signed x speed counts:
// falling at 6 does not help, and rolling back at 3 fails.
INSTANTIATE_TEST_SUITE_P(Cases, FailCheckTest,
                         ::testing::Values(FailCase{"AtTenNeverFails", 10, {0, 0, 0}, false},
                                           FailCase{"SquaredSpeedHalfFails", 10.5f, {0.5f, 0.5f, 0}, true},
                                           FailCase{"StoppedFails", 30, {0, 0, 0}, true},
                                           FailCase{"FastButSlowAlongXFails", 10.5f, {1.99f, -6, 0}, true},
                                           FailCase{"BackwardsFails", 12, {-3, 0, 0}, true},
                                           FailCase{"TwoAlongXIsEnough", 10.5f, {2, 0, 0}, false},
                                           FailCase{"FastIsFine", 50, {15, -2, 0}, false},
                                           FailCase{"SlowNearTheStartIsFine", 9.99f, {0, 0, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStateTest, OnlyThePlayerFailsAndOnlyInPlay) {
    bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    BootRace();
    Place("Blue", {40, playerStart.y, 0});
    Racer().Update();
    EXPECT_EQ(State(), GameState::Idle) << "no fail before play";
    // Back at the start, so that only the bot is far along when its check runs.
    Place("Blue", {0, playerStart.y, 0});
    StartRace();
    Place("Red", {40, playerStart.y, -1.7f});
    Wheel("Red").SetVelocity({0, 0, 0});
    Racer("Red").Update();
    EXPECT_EQ(State(), GameState::Play) << "a stopped bot is no fail";
    EXPECT_FALSE(Racer("Red").IsDead());

    // From here the player is far along and stopped, which would be a fail in play, so only the
    // game's state holds it off.
    Game().Win();
    Place("Blue", {40, playerStart.y, 0});
    Wheel().SetVelocity({0, 0, 0});
    Racer().Update();
    EXPECT_EQ(State(), GameState::Win) << "no fail once the game left play";
}

TEST_F(PlayerStateTest, AfterAFailTheWheelLosesItsHorizontalSpeedEveryFrame) {
    BootRace();
    StartRace();
    Place("Blue", {20, playerStart.y, 0});
    Wheel().SetVelocity({0, 0, 0});
    Frames(1);
    ASSERT_EQ(State(), GameState::Fail);
    for (int i = 0; i < 5; ++i) {
        // The speed is set anew in each round, so clearing it just once at the moment of the fail
        // would not pass. Only x and z must be cleared; y is left to the physics.
        Wheel().SetVelocity({6, 3, 2});
        Frames(1);
        const Vector3 v = Wheel().Velocity();
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.z, 0);
        EXPECT_NE(v.y, 0) << "the fall goes on";
    }
}

// The parameter is the wheel's speed along x at the goal, and whether that wins.
class WinCheckTest : public RaceTest, public ::testing::WithParamInterface<std::pair<float, bool>> {};

TEST_P(WinCheckTest, AtTheGoalTheWinComesOnceSlowEnough) {
    const auto [vx, wins] = GetParam();
    BootRace();
    StartRace();
    // The goal state is set directly and the check called by hand, so no physics step alters the
    // speed in between.
    Racer().SetGoal();
    ASSERT_EQ(Racer().GetState(), PlayerState::Goal);
    Wheel().SetVelocity({vx, 0, 0});
    Racer().Update();
    EXPECT_EQ(State(), wins ? GameState::Win : GameState::Play);
    if (!wins) return;
    EXPECT_TRUE(Wheel().IsKinematic()) << "the winner's wheel is held where it stopped";
    EXPECT_EQ(Wheel().Velocity(), Vector3(0, 0, 0));
}

// The limit is 1 and includes it: 1.0 wins, 1.01 does not yet. The speed is signed, so rolling
// back at 2 wins too.
INSTANTIATE_TEST_SUITE_P(Cases, WinCheckTest,
                         ::testing::Values(std::pair{1.01f, false}, std::pair{6.0f, false}, std::pair{1.0f, true},
                                           std::pair{0.0f, true}, std::pair{-2.0f, true}),
                         [](const auto& info) {
                             // Test names allow no minus sign or decimal point, so -2.0 becomes
                             // "vxMinus200cents" and 1.01 becomes "vx101cents".
                             const int cents = static_cast<int>(info.param.first * 100);
                             return std::string(cents < 0 ? "vxMinus" : "vx") + std::to_string(std::abs(cents)) + "cents";
                         });

TEST_F(PlayerStateTest, RollingIntoTheGoalWinsWhenTheWheelHasSlowed) {
    extras = [](Transform& level) { TriggerZone("Goal", "TriggerGoal", level, {20, 3, 0}, {1, 8, 12}); };
    BootRace();
    StartRace();
    Wheel().SetVelocity({10, 0, 0});
    // The limit of 240 frames, four seconds at 1/60 s, ends the loop if the wheel never arrives;
    // the assertion after it then reports that.
    for (int i = 0; i < 240 && Racer().GetState() != PlayerState::Goal; ++i) Frames(1);
    ASSERT_EQ(Racer().GetState(), PlayerState::Goal);
    EXPECT_TRUE(Roll().IsEnding()) << "alone on the track the drive stops at the goal";
    RunFor(4);
    EXPECT_EQ(State(), GameState::Win);
    EXPECT_TRUE(Visible("ScreenWin"));
}

TEST_F(PlayerStateTest, AfterTheWinTheWheelStaysWhereItStoppedOnAClimbingRunOut) {
    // A run-out climbing at 22 degrees just past the goal, as on the real levels.
    extras = [](Transform& level) {
        TriggerZone("Goal", "TriggerGoal", level, {12, 3, 0}, {1, 8, 12});
        GameObject& ramp = GameObject::Create("RunOut", &level);
        ramp.tag = "MainGround";
        ramp.layer = GroundLayer;
        ramp.transform().SetPosition({40, 9.2f, 0});
        // Tilted by 22 degrees, the box of length 50 reaches about 23 to either side of x 40, so
        // its low end lies near x 17, beyond the goal at 12.
        ramp.transform().SetLocalEulerAngles({0, 0, 22});
        ramp.AddComponent<BoxCollider>().size = {50, 1, 20};
    };
    // First place with a field behind: past the goal the wheel is pushed, not braked.
    FullField();
    BootRace();
    StartRace();
    Wheel().SetVelocity({12, 0, 0});
    for (int i = 0; i < 900 && State() != GameState::Win; ++i) Frames(1);
    ASSERT_EQ(State(), GameState::Win);
    const float stopped = Wheel().transform().Position().x;
    EXPECT_GT(stopped, 16) << "the wheel climbed the run-out before it stopped";
    // Gravity would pull a free wheel back down the slope. Looking every half second for five
    // seconds also catches a slow slide.
    for (int i = 0; i < 10; ++i) {
        RunFor(0.5f);
        EXPECT_NEAR(Wheel().transform().Position().x, stopped, 1.0f) << "after " << (i + 1) * 0.5f << " s on the win screen";
    }
}

struct CrownCase {
    const char* name;
    float botLead;  // the leading bot's x minus the player's
    bool shown;
};

class CrownTest : public RaceTest, public ::testing::WithParamInterface<CrownCase> {};

// The race is not started, so the wheels are still kinematic and stay where they are placed for
// the frame that updates the crown.
TEST_P(CrownTest, ShownWhileNoBotIsFurtherAlong) {
    FullField();
    BootRace();
    // All bots go behind the player, each in its own lane, so that Green alone decides the case.
    for (const char* c : BotColours) Place(c, {-5, racer_settings::WheelRadius, Wheel(c).transform().Position().z});
    // The lead is used directly as Green's x, which relies on the player waiting at x 0.
    Place("Green", {GetParam().botLead, racer_settings::WheelRadius, 0.5f});
    Frames(1);
    EXPECT_EQ(Racer().Crown->ActiveSelf(), GetParam().shown);
}

// A tie keeps the crown: a bot level with the player does not take it, one 0.01 ahead does.
INSTANTIATE_TEST_SUITE_P(Cases, CrownTest,
                         ::testing::Values(CrownCase{"AllBehind", -1, true}, CrownCase{"BotLevel", 0, true},
                                           CrownCase{"BotAheadByAHair", 0.01f, false}, CrownCase{"BotFarAhead", 30, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The crown must go and come back within one level, so it has to be worked out again as the wheels
// move, not just once at the start.
TEST_F(PlayerStateTest, TheCrownFollowsTheLead) {
    FullField();
    BootRace();
    Frames(1);
    EXPECT_TRUE(Racer().Crown->ActiveSelf()) << "the player starts in front";
    Place("Yellow", {3, racer_settings::WheelRadius, 1.7f});
    Frames(1);
    EXPECT_FALSE(Racer().Crown->ActiveSelf());
    Place("Yellow", {-3, racer_settings::WheelRadius, 1.7f});
    Frames(1);
    EXPECT_TRUE(Racer().Crown->ActiveSelf());
}

TEST_F(PlayerStateTest, TutorialHasNoFieldAndStopsTheDriveAtTheGoal) {
    tutorial = true;
    FullField();
    BootRace();
    EXPECT_TRUE(Racer().Bots.empty()) << "the tutorial's bots never count";
    StartRace();
    // Red is put well ahead, yet it must not matter, because the player's list of bots is empty.
    Place("Red", {30, racer_settings::WheelRadius, -3.4f});
    Frames(2);
    EXPECT_FALSE(Racer().Crown->ActiveSelf()) << "no crown without a field";
    // With no bots listed, the goal ends the drive as it does for a player alone on the track, and
    // no ranking is shown.
    Racer().SetGoal();
    EXPECT_TRUE(Roll().IsEnding());
    EXPECT_FALSE(UIRanking::Instance->RankingPanel->ActiveSelf());
    EXPECT_FALSE(FindChild(*GameObject::Find("BricksEnding"), "Brick")) << "no wall in the tutorial";
}

TEST_F(PlayerStateTest, WithAFieldTheRacerKnowsTheFiveBotWheels) {
    FullField();
    BootRace();
    ASSERT_EQ(Racer().Bots.size(), 5u);
    // Compares identity, not values: each entry must be that bot's own wheel, in the order of
    // BotColours.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Racer().Bots[static_cast<size_t>(i)].Same(&Wheel(BotColours[i])));
    EXPECT_TRUE(Racer("Red").Bots.empty()) << "a bot keeps no list";
}
