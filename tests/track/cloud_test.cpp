// Clouds: the fade-in as the player's wheel nears, and the rideable cloud that turns solid
// when the wheel falls into it.
#include "platform/physics/mesh_collider.h"
#include "support/race_scene.h"
#include "track/cloud.h"

namespace {
// A rideable cloud at x; its trigger volume at triggerX, so that a wheel can be in it while
// still too far for the fade.
void RideableCloud(Transform& level, float x, float triggerX) {
    GameObject& cloud = GameObject::Create("Cloud", &level);
    cloud.tag = "Cloud";
    // Must match the names the cloud code and the lookups below rely on; the box top lies at -3 +
    // 0.6 = -2.4, under the wheel.
    cloud.layer = GroundLayer;
    cloud.transform().SetPosition({x, -3, 0});
    MeshPtr box = MeshBuilder::Box({10, 1.2f, 9});
    cloud.AddComponent<MeshCollider>().SetMesh(box->positions, box->indices);
    auto& r = cloud.AddComponent<MeshRenderer>();
    r.mesh = box;
    // Starts opaque, so an alpha of 0 or 0.2 read later was set by the cloud's own code.
    auto m = std::make_shared<Material>("Cloud", Color(1, 1, 1, 1));
    m->transparent = true;
    r.sharedMaterial = m;
    cloud.AddComponent<Cloud>();
    GameObject& sensor = GameObject::Create("CloudTrigger", &cloud.transform());
    // A box 6 high around y = 2 reaches from -1 to 5, so the point {30, 1, 0} used below is inside
    // it when triggerX is 30.
    sensor.transform().SetPosition({triggerX, 2, 0});
    auto& b = sensor.AddComponent<BoxCollider>();
    b.isTrigger = true;
    b.size = {10, 6, 9};
    sensor.AddComponent<CloudTrigger>();
}
}  // namespace

struct FadeCase {
    float d;  // cloud x - 15 - wheel x
    // When false, the renderer must stay disabled and alpha is not compared.
    bool touched;
    float alpha;
};

class CloudFadeTest : public RaceTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(CloudFadeTest, AlphaRisesOverTheLastTwentyUnitsOfRange) {
    const FadeCase c = GetParam();
    BootRace();
    GameObject& g = GameObject::Create("Puff");
    // Adding 15 and the wheel's x makes the distance come out as d wherever the wheel starts; the
    // offsets in y and z must not count.
    g.transform().SetPosition({Wheel().transform().Position().x + 15 + c.d, 8, 12});
    auto& r = g.AddComponent<MeshRenderer>();
    r.sharedMaterial = std::make_shared<Material>("Puff", Color(0.9f, 0.8f, 0.7f, 0.7f));
    r.SetEnabled(false);
    Cloud::DistanceFade(r, g.transform(), Wheel());
    EXPECT_EQ(r.Enabled(), c.touched);
    const Color col = r.DrawnMaterial()->color;
    EXPECT_FLOAT_EQ(col.a, c.touched ? c.alpha : 0.7f);
    EXPECT_EQ(Vector3(col.r, col.g, col.b), Vector3(0.9f, 0.8f, 0.7f)) << "only the alpha changes";
}

// The expected alpha is (100 - d) / 100 with a ceiling of 0.2: 95 gives 0.05, while 12 would give
// 0.88 and is held at 0.2. At exactly 100 nothing is touched yet, and a cloud already passed (-40)
// keeps the ceiling.
INSTANTIATE_TEST_SUITE_P(Cases, CloudFadeTest,
                         ::testing::Values(FadeCase{150, false, 0}, FadeCase{100, false, 0}, FadeCase{99.5f, true, 0.005f},
                                           FadeCase{95, true, 0.05f}, FadeCase{90, true, 0.1f}, FadeCase{80, true, 0.2f},
                                           FadeCase{12, true, 0.2f}, FadeCase{-40, true, 0.2f}),
                         [](const auto& info) {
                             // Googletest allows no dots or minus signs in these names, so 99.5
                             // becomes d995tenths and -40 becomes dMinus400tenths.
                             const int d = static_cast<int>(info.param.d * 10);
                             return std::string(d < 0 ? "dMinus" : "d") + std::to_string(std::abs(d)) + "tenths";
                         });

TEST_F(CloudFadeTest, DecorativeCloudsStartHiddenAndNeverPassAFifth) {
    extras = [](Transform& level) {
        GameObject& c = GameObject::Create("Deco", &level);
        c.transform().SetPosition({105, 8, 20});  // d = 90 from the start
        auto& r = c.AddComponent<MeshRenderer>();
        r.sharedMaterial = std::make_shared<Material>("Deco", Color(1, 1, 1, 0));
        c.AddComponent<CloudDecorative>();
    };
    BootRace();
    MeshRenderer& r = *GameObject::Find("Deco")->GetComponent<MeshRenderer>();
    EXPECT_TRUE(r.Enabled()) << "in range from the first frame";
    EXPECT_FLOAT_EQ(r.DrawnMaterial()->color.a, 0.1f);
    // Now d = 105 - 15 - 200 = -110; the slope alone would give 2.1.
    Place("Blue", {200, 0.6f, 0});
    Frames(2);
    EXPECT_FLOAT_EQ(r.DrawnMaterial()->color.a, 0.2f);
}

class RideableCloudTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // With no gravity and no floor, the wheel keeps the vertical speed a test gives it.
        Physics::gravity = {0, 0, 0};
        floor = false;
        bots = {{"Red", {-1.3f, racer_settings::WheelRadius, -1.7f}}};
    }
    static GameObject& TheCloud() { return *GameObject::Find("Cloud"); }
    static Material& Look() { return TheCloud().GetComponent<MeshRenderer>()->material(); }
    static bool Solid() { return TheCloud().GetComponent<MeshCollider>()->Enabled(); }
    // Holds a wheel inside the trigger volume at this vertical speed for a few steps.
    static void FallInto(const std::string& colour, Vector3 at, float vy, int steps = 3) {
        for (int i = 0; i < steps; ++i) {
            Place(colour, at);
            Wheel(colour).SetVelocity({0, vy, 0});
            Frames(1, 0.02f);
        }
    }
};

TEST_F(RideableCloudTest, HiddenUntilNearAndSolidOnlyForTheFallingPlayer) {
    extras = [](Transform& level) { RideableCloud(level, 30, 30); };
    BootRace();
    EXPECT_FALSE(Solid());
    EXPECT_TRUE(TheCloud().GetComponent<MeshRenderer>()->Enabled());
    EXPECT_FLOAT_EQ(Look().color.a, 0.2f) << "the start is in range of a cloud at 30";
    StartRace();
    for (const char* c : {"Blue", "Red"}) Wheel(c).drag = 0;  // the speeds below stay exact through a step
    const Vector3 in{30, 1, 0};
    FallInto("Blue", in, -1);
    EXPECT_FALSE(Solid()) << "falling at 1 unit a second is not falling";
    FallInto("Blue", in, 4);
    EXPECT_FALSE(Solid()) << "rising";
    // Red falls faster than the 1.5 that is enough for Blue below, so speed is not what keeps the
    // cloud open. Blue is still rising at 4 and cannot trigger it meanwhile.
    FallInto("Red", in + Vector3(0, 0, 2), -6);
    EXPECT_FALSE(Solid()) << "a bot's wheel";
    // The case that turns the cloud solid comes last, so each check before it starts from an open
    // cloud.
    FallInto("Blue", in, -1.5f, 1);
    Frames(1, 0.02f);
    EXPECT_TRUE(Solid());
}

TEST_F(RideableCloudTest, AHiddenCloudAppearsInTenPasses) {
    extras = [](Transform& level) { RideableCloud(level, 160, 30); };  // the wheel meets it 130 short
    BootRace();
    StartRace();
    // Even with the wheel at 30, d = 160 - 15 - 30 = 115 is beyond the fade's 100, so the distance
    // fade cannot mix with the appearance measured here.
    ASSERT_EQ(Look().color.a, 0);
    std::vector<float> alpha, glow;
    bool seen = false;
    Probe().onLate = [&] {
        // Skips the frames before the collider turns on, so index 0 is the first pass.
        if (!Solid()) return;
        seen = true;
        alpha.push_back(Look().color.a);
        glow.push_back(Look().GetColor(Material::EmissionColor).r);
    };
    FallInto("Blue", {30, 1, 0}, -3, 1);
    for (int i = 0; i < 15; ++i) Frames(1, 1.0f / 60);
    ASSERT_TRUE(seen);
    ASSERT_GE(alpha.size(), 11u);
    // One pass when it is triggered, then one a frame.
    const float expectedAlpha[] = {0, 0.1f, 0.3f, 0.6f, 1, 1, 1, 1, 1, 1};
    // Each pass adds a tenth more than the last: 0, 0.1, 0.2, 0.3 and 0.4 reach 1 on the fifth.
    // The glow loses 0.1 a pass and ends at 0.1 on the tenth.
    for (size_t k = 0; k < 10; ++k) {
        EXPECT_NEAR(alpha[k], expectedAlpha[k], 1e-6f) << "pass " << k + 1;
        EXPECT_NEAR(glow[k], 1 - 0.1f * static_cast<float>(k), 1e-5f) << "pass " << k + 1;
    }
    for (size_t k = 10; k < alpha.size(); ++k) {
        EXPECT_EQ(alpha[k], 1);
        EXPECT_NEAR(glow[k], 0.1f, 1e-5f) << "the last glow stays";
    }
    const Color g = Look().GetColor(Material::EmissionColor);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // Here d = 160 - 15 - 150 = -5, which would set the alpha to 0.2 if the distance fade still
    // ran.
    Place("Blue", {150, 1, 0});
    Frames(3);
    EXPECT_EQ(Look().color.a, 1) << "the fade no longer applies";
}
