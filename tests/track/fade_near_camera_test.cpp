// Scenery the camera passes through fades by its distance to the object's box, not its middle,
// and one set to also fades in from far away; only the drawing fade changes, never the material.
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"
#include "track/fade_near_camera.h"

namespace {
struct FadeCase {
    const char* name;
    Vector3 camera;
    float alpha;
};

class FadeNearCameraTest : public EngineTest, public ::testing::WithParamInterface<FadeCase> {};
}  // namespace

TEST_P(FadeNearCameraTest, ByDistanceToTheBox) {
    Engine::Get().SetSceneList({{"S", [] {
                                     GameObject& cam = GameObject::Create("Main Camera");
                                     cam.tag = "MainCamera";
                                     cam.AddComponent<Camera>();
                                     // A banner 12 wide across the lane, 1 high, at x = 20.
                                     GameObject& banner = GameObject::Create("Banner");
                                     banner.transform().SetPosition({20, 8, 0});
                                     auto& r = banner.AddComponent<MeshRenderer>();
                                     r.mesh = MeshBuilder::Box({0.4f, 1, 12});
                                     r.sharedMaterial = std::make_shared<Material>("Banner");
                                     auto& fade = banner.AddComponent<FadeNearCamera>();
                                     fade.Near = 1;
                                     fade.Far = 5;
                                     fade.DistantWhole = 30;
                                     fade.DistantGone = 50;
                                 }}});
    Engine::Get().Boot(0);
    Frames(1);
    ASSERT_NE(GameObject::Find("Main Camera"), nullptr);
    GameObject::Find("Main Camera")->transform().SetPosition(GetParam().camera);
    Frames(1);
    const auto* r = GameObject::Find("Banner")->GetComponent<MeshRenderer>();
    EXPECT_NEAR(r->fade, GetParam().alpha, 1e-4f);
    EXPECT_EQ(r->DrawnMaterial()->color.a, 1) << "the material is left as it was";
    EXPECT_FALSE(r->HasOwnMaterial());
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeNearCameraTest,
                         ::testing::Values(FadeCase{"FarAway", {0, 8, 0}, 1}, FadeCase{"AtTheFarEdge", {14.8f, 8, 0}, 1},
                                           FadeCase{"HalfWay", {16.8f, 8, 0}, 0.5f}, FadeCase{"Inside", {20, 8, 0}, 0},
                                           // Under the end of the banner, far from its middle.
                                           FadeCase{"UnderItsEnd", {20, 5.5f, 5.5f}, 0.25f},
                                           // Fading in from far away: whole at 30 from the box, gone at 50.
                                           FadeCase{"Distant", {-20.2f, 8, 0}, 0.5f}, FadeCase{"TooFar", {-40, 8, 0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
