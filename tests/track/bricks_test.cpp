// The brick wall of the winner: columns read from the picture, one brick every 0.02 s along
// the manager's local x, multipliers reported by the player's racer only.
#include "core/game_manager.h"
#include "platform/render/particle_system.h"
#include "track/brick_burst.h"
#include "support/race_scene.h"

namespace {
// Asks for the column of each brick index from 0 to amount - 1, so a whole wall can be compared
// with one list.
std::vector<int> Columns(int width, int amount) {
    std::vector<int> out;
    for (int i = 0; i < amount; ++i) out.push_back(BricksEndingManager::ColumnFor(width, amount, i));
    return out;
}

// Looks only at direct children of the wall named "Brick", in child order, so the index in the
// result is the brick's place in the wall. The wall object must exist, which means after BootRace.
std::vector<GameObject*> Bricks() {
    std::vector<GameObject*> out;
    Transform& wall = GameObject::Find("BricksEnding")->transform();
    for (int i = 0; i < wall.ChildCount(); ++i)
        if (wall.GetChild(i).gameObject().name == "Brick") out.push_back(&wall.GetChild(i).gameObject());
    return out;
}
}  // namespace

TEST(BrickColumnsTest, StepIsTwiceTheWidthPerBrickRoundedHalfToEven) {
    // The step is 2 * 10 / 8 = 2.5, which puts odd bricks on a half: 2.5 goes to 2 and 12.5 to 12,
    // but 7.5 goes to 8 and 17.5 to 18. Plain rounding up would give 3 and 13.
    EXPECT_EQ(Columns(10, 8), (std::vector<int>{0, 2, 5, 8, 10, 12, 15, 18}));
    // The step here is 1024 / 20 = 51.2, so no value falls on a half; brick 3 is at 153.6, rounded
    // to 154.
    EXPECT_EQ(Columns(512, 20), (std::vector<int>{0,   51,  102, 154, 205, 256, 307, 358, 410, 461,
                                                  512, 563, 614, 666, 717, 768, 819, 870, 922, 973}));
    EXPECT_EQ(Columns(16, 1), (std::vector<int>{0}));
    // The step is 32 / 8 = 4, and from brick 4 on the column is 16 or more, past the last column
    // of a picture 16 wide. ColumnFor returns it as it is.
    EXPECT_EQ(Columns(16, 8), (std::vector<int>{0, 4, 8, 12, 16, 20, 24, 28}));
}

class BricksTest : public RaceTest {
protected:
    static BricksEndingManager& Wall() { return *BricksEndingManager::Instance; }
    static std::string Label(GameObject& brick) { return brick.GetComponent<BrickEnding>()->Value->text; }
    static Color SlabColour(GameObject& brick) { return brick.GetComponent<MeshRenderer>()->material().color; }
};

TEST_F(BricksTest, OneBrickEveryStepAlongTheWallsOwnX) {
    BootRace();
    Transform& wall = GameObject::Find("BricksEnding")->transform();
    // Tilted so that the wall's x differs from the world's x; bricks laid along the world axis
    // would fail the position check below.
    wall.SetLocalEulerAngles({0, 0, 22});
    EXPECT_TRUE(Bricks().empty()) << "no wall before the finish";
    Wall().DisplayEnding();
    EXPECT_EQ(Bricks().size(), 1u) << "the first brick at once";
    for (size_t n = 2; n <= 8; ++n) {
        // Each frame lasts exactly one brick interval, so the count must grow by one per frame.
        Frames(1, 0.02f);
        EXPECT_EQ(Bricks().size(), n);
    }
    // Five more intervals give a ninth brick the chance to appear.
    Frames(5, 0.02f);
    const auto built = Bricks();
    ASSERT_EQ(built.size(), 8u) << "Amount bricks, no more";
    for (size_t i = 0; i < built.size(); ++i) {
        GameObject& b = *built[i];
        const float along = 4.0f * static_cast<float>(i);
        EXPECT_EQ(b.transform().LocalPosition(), Vector3(along, 0, 0));
        // The local position is compared exactly, but the world position passes through the tilted
        // transform, hence the small tolerance.
        const Vector3 world = wall.TransformPoint({along, 0, 0});
        EXPECT_NEAR(glm::length(b.transform().Position() - world), 0, 1e-4f);
        EXPECT_EQ(Label(b), "x" + std::to_string(i + 1));
        EXPECT_EQ(b.GetComponent<BrickEnding>()->Score, static_cast<int>(i) + 1);
        // For brick 2 the column is 2 * 4 = 8, which in the scene's picture is red 0.5, blue 0.5.
        const Color pixel = Wall().Texture->GetPixel(BricksEndingManager::ColumnFor(16, 8, static_cast<int>(i)), 256);
        EXPECT_EQ(SlabColour(b), pixel) << "brick " << i;
    }
}

TEST_F(BricksTest, ASingleBrickStandsAtTheFootAndPaysTwo) {
    bricks = 1;
    BootRace();
    StartRace();
    std::vector<int> reported;
    // The listener writes to a local vector by reference, so it has to be removed before the test
    // returns. That is why the removal comes ahead of the ASSERT on the list, which may leave
    // early.
    const int id = GameManager::MultiplierSet.AddListener([&](int m) { reported.push_back(m); });
    Wall().DisplayEnding();
    Frames(3, 0.02f);
    ASSERT_EQ(Bricks().size(), 1u);
    GameObject& b = *Bricks()[0];
    EXPECT_EQ(b.transform().LocalPosition(), Vector3(0));
    EXPECT_EQ(Label(b), "x1");
    EXPECT_EQ(SlabColour(b), Wall().Texture->GetPixel(0, 256));
    Place("Blue", {wallAt.x, racer_settings::WheelRadius, 0});
    Frames(3, 0.02f);
    GameManager::MultiplierSet.RemoveListener(id);
    ASSERT_FALSE(reported.empty());
    // The report may come more than once while the wheel is inside, so every value is checked
    // rather than the number of reports.
    for (int m : reported) EXPECT_EQ(m, 2) << "one more than the label";
    EXPECT_EQ(SlabColour(b), Color(1, 1, 1, 1)) << "lit white";
}

TEST_F(BricksTest, OnlyThePlayersRacerLightsABrick) {
    bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    BootRace();
    StartRace();
    Wall().DisplayEnding();
    Frames(10, 0.02f);
    const auto built = Bricks();
    ASSERT_EQ(built.size(), 8u);
    std::vector<int> reported;
    const int id = GameManager::MultiplierSet.AddListener([&](int m) { reported.push_back(m); });
    // Kept before any wheel arrives, to show that the bot leaves the slab's colour alone.
    const Color before = SlabColour(*built[3]);
    // Bricks stand 4 apart, so 12 past the wall's origin is the middle of brick 3, whose trigger
    // spans 10 to 14.
    Place("Red", {wallAt.x + 12, racer_settings::WheelRadius, 1});
    Frames(3, 0.02f);
    EXPECT_TRUE(reported.empty()) << "a bot's wheel reports nothing";
    EXPECT_EQ(SlabColour(*built[3]), before);

    // Offset 8 is the middle of brick 2, labelled x3, which reports 3 + 1 = 4.
    Place("Blue", {wallAt.x + 8, racer_settings::WheelRadius, -1});
    Frames(3, 0.02f);
    GameManager::MultiplierSet.RemoveListener(id);
    ASSERT_FALSE(reported.empty());
    for (int m : reported) EXPECT_EQ(m, 4) << "brick x3 pays four";
    EXPECT_EQ(SlabColour(*built[2]), Color(1, 1, 1, 1));
}

TEST_F(BricksTest, TheEnteredBrickFlashesThenBurstsIntoChunksOfItsColour) {
    BootRace();
    StartRace();
    Wall().DisplayEnding();
    Frames(10, 0.02f);
    const auto built = Bricks();
    ASSERT_EQ(built.size(), 8u);
    // Brick 2 gets the real brick's burst: a wall, a label and a chunk effect of its own.
    GameObject& brick = *built[2];
    // Read before the wheel enters, because the slab turns white on entry and the chunks are
    // compared with the earlier colour.
    const Color colour = SlabColour(brick);
    GameObject& wallPart = GameObject::Create("Wall", &brick.transform());
    GameObject& label = GameObject::Create("LabelRow", &brick.transform());
    GameObject& chunks = GameObject::Create("Chunks", &brick.transform());
    auto& fx = chunks.AddComponent<ParticleSystem>();
    fx.burstCount = 12;
    fx.looping = false;
    // Switched off first, so that finding it active later proves that the burst turned it on.
    chunks.SetActive(false);
    auto& burst = brick.AddComponent<BrickBurst>();
    burst.Wall = wallPart;
    burst.Label = label;
    burst.Chunks = fx;

    Place("Blue", {wallAt.x + 8, racer_settings::WheelRadius, -1});
    Frames(1, 0.02f);
    EXPECT_TRUE(burst.Burst());
    EXPECT_EQ(SlabColour(brick), Color(1, 1, 1, 1)) << "it lights first";
    EXPECT_TRUE(wallPart.ActiveSelf()) << "the flash shows before the wall goes";
    // Another 0.1 s, by which time the flash must be over and the wall and label gone.
    Frames(5, 0.02f);
    EXPECT_FALSE(wallPart.ActiveSelf());
    EXPECT_FALSE(label.ActiveSelf());
    ASSERT_TRUE(chunks.ActiveSelf());
    EXPECT_GT(fx.ParticleCount(), 0);
    ASSERT_FALSE(fx.palette.empty());
    EXPECT_EQ(fx.palette.front(), colour) << "chunks of the brick's own colour";
    // The wheel was put at z = -1. The brick's centre, z = 0, lies outside the 0.8 tolerance, so
    // chunks thrown from the middle of the brick would fail here.
    EXPECT_NEAR(chunks.transform().Position().z, -1, 0.8f) << "from where the wheel went in";
}

TEST_F(BricksTest, TheTutorialBuildsNoWallButStillThrowsConfetti) {
    tutorial = true;
    BootRace();
    // The tutorial scene is built with Amount 0, which alone would give no bricks. With 8 asked
    // for, only the Tutorial flag can keep the wall empty.
    Wall().Amount = 8;
    GameObject& confetti = GameObject::Create("Confetti");
    confetti.SetActive(false);
    Wall().Confettis.emplace_back(confetti);
    Wall().DisplayEnding();
    Frames(10, 0.02f);
    EXPECT_TRUE(Bricks().empty());
    Wall().ShowConfettis();
    EXPECT_TRUE(confetti.ActiveSelf());
}
