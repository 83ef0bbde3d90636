// Track triggers: boost pads, dead zones, slide zones, the goal, free-fall zones and the
// player's pushes, each met by placing a racer's wheel in the zone.
#include "content/game_assets.h"
#include "field/player_animation.h"
#include "field/ui_ranking.h"
#include "platform/physics/sphere_collider.h"
#include "racer/boost.h"
#include "racer/racer_layers.h"
#include "support/race_scene.h"

namespace {
const Vector3 Away{100, racer_settings::WheelRadius, 0};

GameObject& Pad(const std::string& name, Transform& level, float x, float force) {
    GameObject& pad = TriggerZone(name, "Boost", level, {x, racer_settings::WheelRadius, 0}, {3, 1.4f, 2.4f});
    pad.AddComponent<Boost>().SOBoost = GameAssets::Get().BoostRecord(force);
    return pad;
}
}  // namespace

class TrackTriggerTest : public RaceTest {};

struct PadVisit {
    const char* pad;  // "A", "B", or "" for away from both
    float seconds;
};

struct PadCase {
    const char* name;
    std::vector<PadVisit> visits;
    std::vector<float> boosts;  // the torque each accepted boost added, in order
};

class BoostPadTest : public TrackTriggerTest, public ::testing::WithParamInterface<PadCase> {};

// Before the start the torque does not decay, so every change of it is a boost.
TEST_P(BoostPadTest, APadBoostsOnlyWhenItIsNotThePadTouchedLast) {
    extras = [](Transform& level) {
        Pad("PadA", level, 20, 5);
        Pad("PadB", level, 40, 7);
    };
    BootRace();
    PlayerRoll& roll = Roll();
    std::vector<float> boosts;
    float last = roll.RealTorque();
    Probe().onLate = [&] {
        if (roll.RealTorque() != last) boosts.push_back(roll.RealTorque() - last);
        last = roll.RealTorque();
    };
    for (const PadVisit& v : GetParam().visits) {
        const std::string pad = v.pad;
        Place("Blue", pad == "A" ? Vector3(20, 0.6f, 0) : pad == "B" ? Vector3(40, 0.6f, 0) : Away);
        RunFor(v.seconds);
    }
    EXPECT_EQ(boosts, GetParam().boosts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoostPadTest,
    ::testing::Values(PadCase{"SamePadTwice", {{"A", 0.3f}, {"", 1}, {"A", 0.3f}, {"", 0.1f}}, {5}},
                      PadCase{"StayingOnAPad", {{"A", 3}}, {5}},
                      PadCase{"AThenBThenA", {{"A", 0.3f}, {"", 0.5f}, {"B", 0.3f}, {"", 0.5f}, {"A", 0.3f}}, {5, 7, 5}},
                      PadCase{"StraightFromPadToPad", {{"A", 0.6f}, {"B", 0.6f}, {"A", 0.6f}}, {5, 7, 5}},
                      // B comes within the cool-down: dropped, and B stays the last pad.
                      PadCase{"PadWithinTheCooldown",
                              {{"A", 0.1f}, {"B", 1}, {"", 0.5f}, {"B", 0.5f}, {"", 0.5f}, {"A", 0.6f}, {"B", 0.3f}},
                              {5, 5, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackTriggerTest, ThePlayerInADeadZoneFailsOnceAndKeepsItsDrive) {
    extras = [](Transform& level) { TriggerZone("DeadZone", "Dead", level, {30, 0.6f, 0}, {4, 3, 12}); };
    BootRace();
    StartRace();
    haptics->Clear();
    Place("Blue", {30, 0.6f, 0});
    Wheel().SetVelocity({12, 0, 0});
    Frames(3, 0.02f);
    ASSERT_EQ(State(), GameState::Fail);
    Frames(10, 0.02f);
    int finished = 0;
    for (auto& e : analytics->Events()) finished += e["event"] == "game_finished";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(haptics->Calls().size(), 1u);
    EXPECT_TRUE(Visible("ScreenFail"));
    EXPECT_EQ(Racer().GetState(), PlayerState::Slide) << "the zone itself leaves the racer as it was";
    EXPECT_FALSE(Roll().IsEnding());
    EXPECT_TRUE(CameraManager::Instance->IsFrozen());
}

TEST_F(TrackTriggerTest, ABotInADeadZoneDropsInBehindThePlayer) {
    bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    extras = [](Transform& level) { TriggerZone("DeadZone", "Dead", level, {30, -20, 0}, {20, 4, 20}); };
    BootRace();
    StartRace();
    Place("Red", {30, -20, 1});
    Wheel("Red").SetVelocity({3, -15, 0});
    bool respawned = false;
    Vector3 expected;
    Probe().onUpdate = [&] {
        // The respawn comes from the step's trigger callback, before this frame's updates.
        if (respawned || Wheel("Red").Velocity() != Vector3(0)) return;
        respawned = true;
        const Vector3 p = Wheel().transform().Position();
        expected = {p.x - 10, p.y + 20, 0};
        const Vector3 at = Wheel("Red").transform().Position();
        EXPECT_FLOAT_EQ(at.x, expected.x);
        EXPECT_FLOAT_EQ(at.y, expected.y);
        EXPECT_NEAR(at.z, 0, 1e-6f);
    };
    for (int i = 0; i < 10 && !respawned; ++i) Frames(1, 0.02f);
    ASSERT_TRUE(respawned);
    Frames(1, 0.02f);
    const Vector3 p = Wheel("Red").transform().Position();
    EXPECT_NEAR(p.x, expected.x, 0.01f) << "the next step starts from the new place";
    EXPECT_NEAR(p.y, expected.y, 0.01f);
    EXPECT_EQ(State(), GameState::Play) << "a bot's fall is no fail";
}

TEST_F(TrackTriggerTest, ASlideZoneBeforeTheStartOrAfterTheGoalChangesNothing) {
    extras = [](Transform& level) { TriggerZone("Slide", "TriggerSlide", level, {30, 0.6f, 0}, {8, 3, 12}); };
    BootRace();
    Place("Blue", {30, 0.6f, 0});
    Frames(10);
    EXPECT_EQ(Racer().GetState(), PlayerState::Idle);
    Place("Blue", {0, 0.6f, 0});
    StartRace();
    Racer().SetGoal();
    Place("Blue", {30, 0.6f, 0});
    Frames(10);
    EXPECT_EQ(Racer().GetState(), PlayerState::Goal);
}

TEST_F(TrackTriggerTest, ABotAtTheGoalBrakesAndRanksNothing) {
    FullField();
    extras = [](Transform& level) { TriggerZone("Goal", "TriggerGoal", level, {30, 3, 0}, {1, 8, 12}); };
    BootRace();
    StartRace();
    Place("Red", {30, 0.6f, -3.4f});
    Frames(2, 0.02f);
    EXPECT_EQ(Racer("Red").GetState(), PlayerState::Goal);
    EXPECT_TRUE(Roll("Red").IsEnding());
    EXPECT_FALSE(Roll().IsEnding());
    EXPECT_EQ(Racer().GetState(), PlayerState::Slide);
    EXPECT_FALSE(UIRanking::Instance->RankingPanel->ActiveSelf()) << "a bot's goal ranks nobody";
    EXPECT_FALSE(Racer("Red").NamePopup->ActiveSelf());
}

TEST_F(TrackTriggerTest, AFreeFallZoneSpinsTheRiderAndGripsTheWheel) {
    extras = [](Transform& level) { TriggerZone("Fall", "TriggerFreeFall", level, {30, 0.6f, 0}, {4, 3, 12}); };
    BootRace();
    StartRace();
    Place("Blue", {30, 0.6f, 0});
    Frames(3, 0.02f);
    EXPECT_EQ(Wheel().angularDrag, 1);
    EXPECT_EQ(Wheel().gameObject().GetComponent<SphereCollider>()->material, Racer().FullFrictionMaterial);
    GameObject& rotator = Part("Blue", "Rotator");
    EXPECT_EQ(rotator.transform().Parent(), &Wheel().transform()) << "the rider turns with the wheel";
}

// Weightless, without a floor: the two trigger volumes overlap while the wheels do not touch.
TEST_F(TrackTriggerTest, OnlyThePlayerPushesAndAwayFromItself) {
    Physics::gravity = {0, 0, 0};
    floor = false;
    bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    BootRace();
    StartRace();
    for (const char* c : {"Blue", "Red"}) {
        Wheel(c).drag = 0;
        Wheel(c).SetVelocity({0, 0, 0});
    }
    Place("Blue", {20, 5, 0});
    Place("Red", {20.5f, 5, 1.2f});
    Frames(1, 0.02f);  // the triggers follow their wheels to the new places
    for (const char* c : {"Blue", "Red"}) Wheel(c).SetVelocity({0, 0, 0});
    Vector3 v{-1}, own{-1};
    Probe().onUpdate = [&] {  // after the step's callbacks, before the drive cancels sideways speed
        v = Wheel("Red").Velocity();
        own = Wheel().Velocity();
    };
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(v.x, 1.0f / 30);
    EXPECT_FLOAT_EQ(v.y, 1.0f / 15);
    EXPECT_FLOAT_EQ(v.z, 1.0f / 15);
    EXPECT_EQ(own, Vector3(0)) << "bots do not push";
}

namespace {
// Notes the layer of everything its object's trigger meets.
class MetLayers : public Component {
public:
    std::vector<int> layers;
    void OnTriggerStay(Collider& other) override { layers.push_back(other.gameObject().layer); }
};
}  // namespace

// In a full field riding side by side, each racer's probes and ground detector feel only the
// ground, and its trigger volume never meets a wheel, a probe or the ground; the volumes
// still meet each other, which is how the player pushes.
TEST_F(TrackTriggerTest, ARacersPartsMeetOnlyWhatTheyListenFor) {
    FullField();
    BootRace();
    std::vector<MetLayers*> feelers, volumes;
    std::vector<const MetLayers*> onFlatGround;  // the front and rear probes reach it on slopes only
    for (const char* colour : {"Blue", BotColours[4]}) {
        for (const char* name : {"ProbeRear", "ProbeBottom", "ProbeFront", "GroundDetector"}) {
            feelers.push_back(&Part(colour, name).AddComponent<MetLayers>());
            if (std::string(name) == "ProbeBottom" || std::string(name) == "GroundDetector")
                onFlatGround.push_back(feelers.back());
        }
        volumes.push_back(&Part(colour, "RacerTrigger").AddComponent<MetLayers>());
    }
    StartRace();
    Place(BotColours[4], Wheel().transform().Position() + Vector3(0.4f, 0, 0.9f));  // volumes overlapping
    RunFor(1);
    for (const MetLayers* f : onFlatGround) EXPECT_FALSE(f->layers.empty());
    for (const MetLayers* f : feelers)
        for (int layer : f->layers) EXPECT_EQ(layer, GroundLayer);
    bool volumesMet = false;
    for (const MetLayers* v : volumes)
        for (int layer : v->layers) {
            EXPECT_NE(layer, GroundLayer);
            EXPECT_NE(layer, ProbeLayer);
            EXPECT_NE(layer, WheelLayer);
            volumesMet |= layer == RacerVolumeLayer;
        }
    EXPECT_TRUE(volumesMet);
}
