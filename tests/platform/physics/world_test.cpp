// The world belongs to the engine instance: Engine::Reset() brings a fresh one.
#include "physics_scene.h"

namespace {
// Checks the lifetime of the physics world: made on first use, dropped by an engine reset, and
// kept across a scene change. Existing() only looks, while creating a collider brings the world
// into being, so the order of these calls matters.
class WorldTest : public PhysicsTest {};
}  // namespace

TEST_F(WorldTest, TheWorldIsMadeOnFirstUseAndStepsWithTheEngine) {
    EXPECT_EQ(PhysicsWorld::Existing(), nullptr);
    Ball("Ball", {0, 5, 0});
    ASSERT_NE(PhysicsWorld::Existing(), nullptr);
    EXPECT_EQ(PhysicsWorld::Existing(), &PhysicsWorld::Current());
    // A frame of 0.05 s holds two and a half steps of 0.02 s, so the remainder must carry over;
    // dropping it each frame would give 12 steps, not 15.
    Frames(6, 0.05f);  // 0.3 s
    EXPECT_EQ(StepCount(), 15);
}

TEST_F(WorldTest, AResetEngineGetsAFreshWorld) {
    Rigidbody& first = Ball("Ball", {0, 5, 0});
    first.SetVelocity({1, 0, 0});
    Steps(10);
    Engine::Reset();
    EXPECT_EQ(PhysicsWorld::Existing(), nullptr);

    Floor();
    Rigidbody& second = Ball("Ball", {0, 5, 0});
    EXPECT_EQ(StepCount(), 0);
    // Three seconds, enough for the ball to fall and come to rest with its centre one radius above
    // the floor.
    Steps(150);
    EXPECT_NEAR(second.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(second.Position().x, 0, 0.01f) << "the old ball's velocity is not carried over";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.rigidbody, &second) << "nothing of the old world is left";
}

TEST_F(WorldTest, AResetMidContactIsSafe) {
    Floor();
    Ball("Ball", {0, 0.5f, 0});
    // The ball now has a solid contact and a trigger overlap open when the reset comes.
    TriggerBox("Gate", {0, 0, 0}, {3, 3, 3});
    Steps(5);
    Engine::Reset();  // drops everything without hooks
    Ball("Ball", {0, 0.5f, 0});
    Steps(5);
}

TEST_F(WorldTest, ASceneReplacedWhileOverlappingTellsTheSurvivorsOfTheirExits) {
    std::vector<std::string> journal;
    Engine::Get().SetSceneList({{"Level", [] { TriggerBox("Gate", {0, 0, 0}, {3, 3, 3}); }}, {"Empty", [] {}}});
    Engine::Get().Boot(0);
    Steps(1);
    Rigidbody& keeper = Ball("Keeper", {0, 0, 0});
    keeper.useGravity = false;
    MarkDontDestroyOnLoad(keeper.gameObject());
    keeper.gameObject().AddComponent<Journal>(journal);
    // Keeper was added after step 1, so it enters at step 2 and stays at step 3.
    Steps(2);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "3 Keeper stay Gate");
    SceneManager::LoadScene(1);
    Steps(2);
    EXPECT_EQ(journal.back(), "3 Keeper exit Gate") << "told as the old scene goes, before the next step";
}
