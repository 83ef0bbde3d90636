// A real frame of the game: the bootstrap scene and the first level built from its file,
// drawn offscreen through the GL renderer and checked where it matters.
#include <memory>

#include "offscreen_gl.h"
#include "platform/render/camera.h"
#include "platform/render/gl_render_backend.h"
#include "platform/render/render_settings.h"
#include "platform/services/player_prefs.h"
#include "track/collectible_fx_manager.h"
#include "field/ui_ranking.h"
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
              std::abs(clearRgb.b - static_cast<int>(skyTop.b * 255)) +
                  std::abs(clearRgb.r - static_cast<int>(skyTop.r * 255)))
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

TEST_F(LevelFrameTest, NameTagsOnEveryCallToActionStayApartAndOnScreen) {
    Boot();
    const int levels = static_cast<int>(GameAssets::Get().levels.size());
    ASSERT_GT(levels, 0);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayerPrefs::SetInt("Level", level);
        Game().NextLevel();
        RunFor(1.8f);  // past the loading overlay
        ASSERT_TRUE(Visible("ScreenCTA"));
        Frames(1);
        const auto& tags = backend->PlacedLabels();
        const size_t racers = GameAssets::Get().levels[static_cast<size_t>(level - 1)].bots + 1u;
        EXPECT_EQ(tags.size(), racers) << "every racer's tag is drawn";
        for (size_t i = 0; i < tags.size(); ++i) {
            const Rect& a = tags[i].rect;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= Width && a.y + a.height <= Height)
                << tags[i].owner->transform().Parent()->gameObject().name << " at " << a.x << "," << a.y << " size "
                << a.width << "x" << a.height;
            for (size_t j = i + 1; j < tags.size(); ++j) {
                const Rect& b = tags[j].rect;
                const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                                     b.y < a.y + a.height;
                EXPECT_FALSE(overlap) << tags[i].owner->transform().Parent()->gameObject().name << " and "
                                      << tags[j].owner->transform().Parent()->gameObject().name;
            }
        }
    }
}

TEST_F(LevelFrameTest, TheBonusAndTheCounterAreDrawnOverTheWinPanel) {
    PlayerPrefs::SetInt("Level", 2);
    Boot();
    RunFor(1.8f);
    Tap("ScreenCTA");
    Game().SetMultiplier(4, {0, 0, 0});
    Game().Win();
    UIRanking::Instance->RankingPanel->SetActive(true);  // as the goal shows it after a race
    RunFor(2.0f);                                        // the ranking panel and the dim are in by now
    // A second bonus sent off from the middle of the ranking panel, right over it.
    GameObject* panel = GameObject::Find("RankingPanel");
    ASSERT_NE(panel, nullptr);
    const Vector2 middle = panel->GetComponent<RectTransform>()->ScreenCenter();
    Camera& cam = *Camera::main();
    const Vector3 world = cam.ScreenToWorldPoint({middle.x, middle.y, 10});
    CollectibleFXManager::Instance->TriggerBonus(world, 7);
    Frames(1);
    frame.ReadWindow();
    GameObject* gem = nullptr;
    for (Transform* fx : GameObject::Find("BonusEffects")->transform().Children())
        if (fx->gameObject().ActiveSelf()) gem = &fx->gameObject();
    ASSERT_NE(gem, nullptr) << "a bonus is in flight";
    const Vector2 at = gem->GetComponent<RectTransform>()->ScreenCenter();
    EXPECT_TRUE(frame.Around(Vector3(at, 0), 2, Cyanish))
        << "the bonus gem shows in full over the panel: " << frame.Describe(Vector3(at, 0));
    const Vector2 counter = ScreenCentreOf("DiamondIcon");
    EXPECT_TRUE(frame.Around(Vector3(counter, 0), 1, Cyanish))
        << "the counter's gem over the dim: " << frame.Describe(Vector3(counter, 0));
}

TEST_F(LevelFrameTest, ThePlayersMarkerIsDrawnOverThePlayersRiderInTheRace) {
    PlayerPrefs::SetInt("Level", 2);
    Boot();
    RunFor(1.8f);
    EXPECT_FALSE(Visible("PlayerMarker")) << "no marker before the start";
    Tap("ScreenCTA");
    RunFor(2.5f);
    ASSERT_TRUE(Visible("PlayerMarker"));
    Frames(1);
    frame.ReadWindow();
    // The arrow stands on its point just over the rider: its body is a little above that point.
    Vector3 at = ScreenPointOf("MarkerArrow");
    ASSERT_GT(at.z, 0);
    at.y += 6;
    EXPECT_TRUE(frame.Around(at, 2, Bluish)) << frame.Describe(at);
    const Vector3 wheel = ScreenPointOf("Wheel_Blue");
    EXPECT_NEAR(at.x, wheel.x, 2) << "straight over the player's wheel";
    EXPECT_GT(at.y, wheel.y);
}
