// The camera rig: a first-order follow in the physics step, the final framing, the freeze on
// a fail and the see-through obstacle.
#include "support/race_scene.h"

namespace {
// The follow moves by a share of the error per physics step, so the expected values below are
// written in terms of this step.
constexpr float H = Engine::FixedStep;

GameObject& Block(const std::string& name, const std::string& tag, Transform& level) {
    GameObject& g = GameObject::Create(name, &level);
    g.tag = tag;
    // Puts the block on the same layer as the floor, so that what sets obstacles apart from the
    // track is the tag and not the layer.
    g.layer = GroundLayer;
    g.transform().SetPosition({0, -50, 40});  // out of the way until a test moves it
    g.AddComponent<BoxCollider>().size = {1, 1, 1};
    auto& r = g.AddComponent<MeshRenderer>();
    r.mesh = MeshBuilder::Box({1, 1, 1});
    // Each block has a material of its own, which lets the obstacle test tell by pointer whether a
    // renderer still draws its original.
    r.sharedMaterial = std::make_shared<Material>(name, Color(0.3f, 0.6f, 0.3f, 1));
    return g;
}
}  // namespace

class CameraRigTest : public RaceTest {
protected:
    static CameraManager& Rig() { return *CameraManager::Instance; }
    static Transform& Cam() { return GameObject::Find("Main Camera")->transform(); }
    static Transform& Focus() { return CamFocus::Instance->transform(); }
    static float Fov() { return Rig().CameraActor->fieldOfView; }
    // The rig's offsets, as it took them from the scene's layout at the start.
    void BootRig() {
        // Measured right after the boot, focus minus camera, before a test moves either of them.
        // The expected positions below treat this distance as the state of no error.
        BootRace();
        _offset = Focus().Position() - Cam().Position();
    }
    Vector3 _offset;
};

TEST_F(CameraRigTest, AStillFocusLeavesTheCameraExactlyWhereItIs) {
    BootRig();
    // Compared exactly after half a second of frames: with no error the follow must add nothing,
    // not even a slow drift.
    const Vector3 c = Cam().Position();
    const float fov = Fov();
    Frames(30);
    EXPECT_EQ(Cam().Position(), c);
    EXPECT_EQ(Fov(), fov);
}

// One row of the follow test: how far the focus jumps, and the two rig settings that change what
// the camera makes of it.
struct FollowCase {
    const char* name;
    Vector3 move;  // of the focus
    bool followZ;
    float xOffset;
};

class CameraFollowTest : public CameraRigTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CameraFollowTest, EachStepClosesItsShareOfTheError) {
    const FollowCase c = GetParam();
    BootRig();
    Rig().FollowZ = c.followZ;
    Rig().XOffset = c.xOffset;
    const float z0 = Cam().Position().z;
    // The focus is moved once and no frames run afterwards, so it stays where it was put and each
    // CamFollow call is a single step on a shrinking error.
    Focus().SetPosition(Focus().Position() + c.move);
    for (int step = 0; step < 5; ++step) {
        const Vector3 f = Focus().Position(), p = Cam().Position();
        Vector3 want = p;
        // The error is the current distance less the resting one. In "Ahead" it starts at 4, so
        // the first step moves the camera 36 * H and leaves 4 - 36 * H for the next. In
        // "StillWithAnOffset" the focus does not move, yet XOffset makes an error of 3. The
        // results are compared exactly, so the order of the operations here matters.
        if (float d = (f.x + c.xOffset) - p.x; d != _offset.x) want.x = p.x + (d - _offset.x) * H * 9;
        // Height closes at rate 6 against 9 for x and z, so the camera lags more over drops and
        // climbs.
        if (float d = f.y - p.y; d != _offset.y) want.y = p.y + (d - _offset.y) * H * 6;
        if (c.followZ)
            if (float d = f.z - p.z; d != _offset.z) want.z = p.z + (d - _offset.z) * H * 9;
        Rig().CamFollow();
        EXPECT_EQ(Cam().Position(), want) << "step " << step;
    }
    if (!c.followZ) {
        EXPECT_EQ(Cam().Position().z, z0) << "z never follows";
    }
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Cases, CameraFollowTest,
                         ::testing::Values(FollowCase{"Ahead", {4, 0, 0}, false, 0},
                                           FollowCase{"Down", {0, -3, 0}, false, 0},
                                           FollowCase{"Sideways", {0, 0, 2}, false, 0},
                                           FollowCase{"SidewaysFollowed", {0, 0, 2}, true, 0},
                                           FollowCase{"Everywhere", {6, -2, -1.5f}, true, 0},
                                           FollowCase{"StillWithAnOffset", {0, 0, 0}, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraRigTest, TheFinalFramingEasesInWithItsOwnRates) {
    BootRig();
    // Only switches the framing; the movement comes from the CamFollow calls that follow.
    Rig().Ending();
    const Vector3 f = Focus().Position(), p = Cam().Position();
    const float pitch = Cam().LocalEulerAngles().x, fov = Fov();
    Rig().CamFollow();
    EXPECT_EQ(Cam().Position().x, p.x) << "the x error is still nil";
    // Raising the target by 5 makes an error of 5 on a rig at rest, so the first step lifts the
    // camera by about 10 * H. Pitch and field of view close their gaps to 14 and 74 at rate 1.
    EXPECT_EQ(Cam().Position().y, p.y + (((f.y + 5) - p.y) - _offset.y) * H * 2) << "five above, at the final rate";
    EXPECT_NEAR(Cam().LocalEulerAngles().x, pitch + (14 - pitch) * H, 1e-3f);
    EXPECT_EQ(Fov(), fov + (74 - fov) * H);
    // An x error has to be made by hand, as the ending adds none. At rate 2.5 the step is 7.5 * H,
    // where the race's rate of 9 would give 27 * H.
    Focus().SetPosition(f + Vector3(3, 0, 0));
    const Vector3 q = Cam().Position();
    Rig().CamFollow();
    EXPECT_EQ(Cam().Position().x, q.x + (((f.x + 3) - q.x) - _offset.x) * H * 2.5f);
}

TEST_F(CameraRigTest, AfterAFailNothingMovesEvenAtTheEnding) {
    BootRig();
    StartRace();
    Frames(20);
    Game().Fail();
    ASSERT_TRUE(Rig().IsFrozen());
    // Taken after the fail, since the camera was free to move during the frames before it.
    const Vector3 c = Cam().Position(), angles = Cam().LocalEulerAngles();
    const float fov = Fov();
    Rig().Ending();
    // Moves the wheel far from its place, so that a rig that still followed would have an error to
    // close; without this the test could pass with no freeze at all.
    Place("Blue", Wheel().transform().Position() + Vector3(15, 4, 2));
    Frames(30);
    EXPECT_EQ(Cam().Position(), c);
    EXPECT_EQ(Cam().LocalEulerAngles(), angles);
    EXPECT_EQ(Fov(), fov);
}

// Blocks on the ground layer are moved onto the line from the camera to the focus; each call
// of the physics-step hook is one follow and one obstacle check (the focus stays still).
TEST_F(CameraRigTest, TheObstacleInTheWayIsSeeThroughOneAtATime) {
    extras = [](Transform& level) {
        Block("PillarA", "Untagged", level);
        Block("PillarB", "Untagged", level);
        Block("Bank", "MainGround", level);
    };
    BootRig();
    // The midpoint is computed once and stays valid, because the rig's hook is called directly and
    // no engine frame moves the camera or the focus.
    const Vector3 between = (Cam().Position() + Focus().Position()) * 0.5f;
    auto block = [](const char* name) -> GameObject& { return *GameObject::Find(name); };
    auto drawn = [&](const char* name) { return block(name).GetComponent<MeshRenderer>()->DrawnMaterial(); };
    auto into = [&](const char* name) { block(name).transform().SetPosition(between); };
    auto away = [&](const char* name) { block(name).transform().SetPosition({0, -50, 40}); };
    // The originals are noted before any swap. All the checks compare material pointers, so two
    // materials of equal colour still count as different.
    const Material* originalB = drawn("PillarB");
    const Material* originalBank = drawn("Bank");
    const Material* seeThrough = Rig().ObstacleTransparent.get();
    const Material* plain = Rig().ObstacleDefault.get();

    into("PillarA");
    Rig().FixedUpdate();
    EXPECT_EQ(drawn("PillarA"), seeThrough);
    // A second step with the same obstacle must not toggle it back.
    Rig().FixedUpdate();
    EXPECT_EQ(drawn("PillarA"), seeThrough);

    away("PillarA");
    into("PillarB");
    Rig().FixedUpdate();
    // The restored pillar gets the rig's default material, not the one it was built with.
    EXPECT_EQ(drawn("PillarA"), plain) << "a different object restores the first";
    EXPECT_EQ(drawn("PillarB"), originalB) << "and waits for the next step";
    // Changing obstacles thus takes two steps: one gives back PillarA, the next takes PillarB.
    Rig().FixedUpdate();
    EXPECT_EQ(drawn("PillarB"), seeThrough);

    away("PillarB");
    Rig().FixedUpdate();
    EXPECT_EQ(drawn("PillarB"), seeThrough) << "nothing in the way: it stays see-through";

    into("Bank");
    Rig().FixedUpdate();
    // Ground in the way ends the see-through state, unlike an empty line, which leaves it as it
    // was.
    EXPECT_EQ(drawn("PillarB"), plain) << "the main ground restores it";
    Rig().FixedUpdate();
    EXPECT_EQ(drawn("Bank"), originalBank) << "the main ground itself is never see-through";

    away("Bank");
    into("PillarA");
    // One step is enough here, because PillarB was already restored and the rig has no obstacle to
    // give back first.
    Rig().FixedUpdate();
    ASSERT_EQ(drawn("PillarA"), seeThrough);
    // Destroyed while it is the current obstacle. PillarB then turns see-through in a single step,
    // without the restoring step that a living PillarA needed earlier.
    Destroy(block("PillarA"));
    into("PillarB");
    Rig().FixedUpdate();
    EXPECT_EQ(drawn("PillarB"), seeThrough) << "a destroyed obstacle counts as none";
}
