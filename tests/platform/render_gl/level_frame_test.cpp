// A real frame of the game: the bootstrap scene and the first level built from its file,
// drawn offscreen through the GL renderer and checked where it matters.
#include <memory>

#include "offscreen_gl.h"
#include "platform/render/camera.h"
#include "platform/render/gl_render_backend.h"
#include "platform/render/render_settings.h"
#include "support/game_fixture.h"

using namespace render_test;

namespace {
class LevelFrameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(OffscreenContext::Get().Ok()) << OffscreenContext::Get().Error();
        Input::State().screenWidth = Width;
        Input::State().screenHeight = Height;
        auto gl = std::make_unique<GlRenderBackend>();
        backend = gl.get();
        RenderBackend::Install(std::move(gl));
        backend->Resize(Width, Height);
        Engine::Get().draw = [] { RenderBackend::Get().Draw(); };
    }
    void TearDown() override {
        Engine::Get().draw = nullptr;
        GameTest::TearDown();
        RenderBackend::Install(nullptr);
    }
    static Vector3 ScreenPointOf(const std::string& name) {
        GameObject* g = GameObject::Find(name);
        return g ? Camera::main()->WorldToScreenPoint(g->transform().Position()) : Vector3(-1, -1, -1);
    }
    static Vector2 ScreenCentreOf(const std::string& name) {
        GameObject* g = GameObject::Find(name);
        return g ? g->GetComponent<RectTransform>()->ScreenCenter() : Vector2(-1, -1);
    }

    GlRenderBackend* backend = nullptr;
    FramePixels frame;
};

bool Cyanish(Rgb p) { return p.b > 190 && p.g > 160 && p.r < p.g - 60; }
}  // namespace

TEST_F(LevelFrameTest, TheRaceShowsThePlayersWheelTheCounterOnTopAndTheSky) {
    Boot();
    Tap("ScreenCTA");
    ASSERT_EQ(State(), GameState::Play);
    RunFor(1.5f);  // rolling, the camera following
    ASSERT_NE(Camera::main(), nullptr);
    Frames(1);
    frame.ReadWindow();

    // The player's wheel, blue, where the camera says it is.
    const Vector3 wheel = ScreenPointOf("Wheel_Blue");
    ASSERT_GT(wheel.z, 0);
    EXPECT_TRUE(frame.Around(wheel, 3, Bluish)) << frame.Describe(wheel);

    // The diamond counter's gem, cyan, over the 3D view.
    const Vector2 gem = ScreenCentreOf("DiamondIcon");
    EXPECT_TRUE(frame.Around(Vector3(gem, 0), 1, Cyanish)) << frame.Describe(Vector3(gem, 0));

    // The top of the screen is sky: the gradient, not the clear colour (the horizon's).
    const Color clear = Camera::main()->backgroundColor;
    const Rgb clearRgb{static_cast<int>(clear.r * 255 + 0.5f), static_cast<int>(clear.g * 255 + 0.5f),
                       static_cast<int>(clear.b * 255 + 0.5f)};
    const Rgb top = frame.At(Width / 2, Height - 2);
    EXPECT_FALSE(Near(top, clearRgb, 12)) << frame.Describe({Width / 2.0f, Height - 2.0f, 0});
    const Color skyTop = RenderSettings::skyTopColor;
    EXPECT_LT(std::abs(top.b - static_cast<int>(skyTop.b * 255)) + std::abs(top.r - static_cast<int>(skyTop.r * 255)),
              std::abs(clearRgb.b - static_cast<int>(skyTop.b * 255)) + std::abs(clearRgb.r - static_cast<int>(skyTop.r * 255)))
        << "the top of the screen leans to the sky's top colour";
}

TEST_F(LevelFrameTest, EachMeshIsUploadedOnceOverManyFrames) {
    Boot();
    Tap("ScreenCTA");
    Frames(2);
    const int uploaded = backend->LastFrameStats().meshesUploaded;
    EXPECT_GT(uploaded, 10);
    RunFor(1);
    // Pickup effects may make a mesh or two; the level's own are never sent again.
    EXPECT_LE(backend->LastFrameStats().meshesUploaded, uploaded + 2);
}
