// Screen points for name tags, the main camera lookup and rays back into the world.
#include <cmath>

#include "platform/engine/input.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace {
// Checks the camera's mapping between world and screen in both directions, and the choice of the
// main camera. SetUp fixes a portrait screen of 1080 by 1920, so the centre is (540, 960), and
// DownTrack gives the projection tests a camera looking along +X. Expected pixels follow from
// these two, and the matrices are held to the same mapping.
class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::State().screenWidth = 1080;
        Input::State().screenHeight = 1920;
    }
    // At the origin facing +X down the track, so its right is -Z.
    Camera& DownTrack() {
        auto& c = GameObject::Create("Cam").AddComponent<Camera>();
        c.transform().SetLocalEulerAngles({0, 90, 0});
        return c;
    }
};

struct ScreenCase {
    const char* what;
    Vector3 world;
    int x;  // -1 left of centre, 0 centre, 1 right
    // -1 below centre, 0 centre, 1 above, as screen y grows upwards.
    int y;
    // Signed distance along the view direction, not the straight-line distance: {10, 3, 0} is
    // still 10 deep, and a point behind is negative.
    float depth;
};
}  // namespace

TEST_F(CameraTest, WorldToScreenPointForACameraFacingDownTheTrack) {
    const Camera& cam = DownTrack();
    const ScreenCase cases[] = {
        {"ahead, centred", {10, 0, 0}, 0, 0, 10},           {"ahead, to the right (-Z)", {10, 0, -2}, 1, 0, 10},
        {"ahead, to the left (+Z)", {10, 0, 2}, -1, 0, 10}, {"ahead, above", {10, 3, 0}, 0, 1, 10},
        {"ahead, below", {10, -3, 0}, 0, -1, 10},           {"behind", {-5, 0, 0}, 0, 0, -5},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.z, c.depth, 1e-4f);
        // Within half a pixel counts as centred, which absorbs rounding in the projection.
        auto side = [](float v, float centre) { return std::fabs(v - centre) < 0.5f ? 0 : (v > centre ? 1 : -1); };
        EXPECT_EQ(side(s.x, 540), c.x) << s.x;
        EXPECT_EQ(side(s.y, 960), c.y) << s.y;
    }
}

TEST_F(CameraTest, ScreenEdgesMatchTheFieldOfViewAndRaysComeBack) {
    Camera& cam = DownTrack();
    cam.fieldOfView = 90;
    // At 90 degrees vertical, a point as far up as it is ahead sits on the top edge.
    EXPECT_NEAR(cam.WorldToScreenPoint({4, 4, 0}).y, 1920, 1e-2f);
    // The horizontal extent is the vertical one times the aspect ratio: 4 * 1080 / 1920 = 2.25 at
    // depth 4. It is negated below because the camera's right is -Z.
    const float halfWidth = 4 * 1080.0f / 1920.0f;
    EXPECT_NEAR(cam.WorldToScreenPoint({4, 0, -halfWidth}).x, 1080, 1e-2f);

    cam.transform().SetPosition({1, 2, 3});
    const Vector3 world(20, -1, 2.5f);
    const Vector3 screen = cam.WorldToScreenPoint(world);
    // The round trip needs screen.z, since the pixel alone fixes a ray and not a point.
    const Vector3 back = cam.ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, world), 0, 1e-3f);
    const Camera::Ray ray = cam.ScreenPointToRay(Vector2(screen));
    const Vector3 toPoint = glm::normalize(world - ray.origin);
    EXPECT_NEAR(glm::dot(ray.direction, toPoint), 1, 1e-5f);
    // The ray starts on the near plane rather than at the eye, so its origin has a depth of
    // nearClip.
    EXPECT_NEAR(cam.WorldToScreenPoint(ray.origin).z, cam.nearClip, 1e-4f);
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithWorldToScreenPoint) {
    Camera& cam = DownTrack();
    cam.transform().SetPosition({0, 5, 1});
    const Vector3 world(30, 0, -4);
    const Vector4 clip = cam.ProjectionMatrix() * cam.ViewMatrix() * Vector4(world, 1);
    const Vector3 s = cam.WorldToScreenPoint(world);
    // After the divide by w, the visible range -1 to 1 maps to 0 to 1080 across and, below, 0 to
    // 1920 up.
    EXPECT_NEAR((clip.x / clip.w + 1) * 540, s.x, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 960, s.y, 1e-2f);
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
}

TEST_F(CameraTest, MainPrefersTheTaggedSwitchedOnCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto& first = GameObject::Create("First").AddComponent<Camera>();
    auto& tagged = GameObject::Create("Tagged").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &first) << "without a tag, the first camera";
    tagged.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    tagged.SetEnabled(true);
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
    Destroy(first.gameObject());
    // The tagged camera is still there and enabled, but its object is inactive, so it does not
    // count.
    EXPECT_EQ(Camera::main(), nullptr);
}
