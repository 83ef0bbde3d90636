// Real frames of small scenes built here, through Mesa on the SDL offscreen driver: no
// display needed. Checks the pixels that matter instead of whole golden images.
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "offscreen_gl.h"
#include "platform/engine/input.h"
#include "platform/render/camera.h"
#include "platform/render/gl_mesh_cache.h"
#include "platform/render/gl_render_backend.h"
#include "platform/render/gl_scene_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace render_test;

namespace {
class GlRenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(OffscreenContext::Get().Ok()) << OffscreenContext::Get().Error();
        ScreenOfTheWindow();
        RenderSettings::Reset();
        backend = std::make_unique<GlRenderBackend>();
        backend->Resize(Width, Height);
    }
    void TearDown() override {
        backend.reset();
        EngineTest::TearDown();
    }

    // At the origin looking down the track (+X), with a sun over the right shoulder.
    Camera& Scene() {
        GameObject& cam = GameObject::Create("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetLocalEulerAngles({0, 90, 0});
        auto& camera = cam.AddComponent<Camera>();
        camera.backgroundColor = Color(1, 0, 1, 1);  // magenta: never a colour of the sky
        GameObject& sun = GameObject::Create("Sun");
        sun.transform().SetLocalEulerAngles({50, 60, 0});
        sun.AddComponent<Light>();
        return camera;
    }
    static MeshRenderer& Box(const std::string& name, Vector3 at, Color c, Vector3 size = {1, 1, 1}) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetPosition(at);
        auto& r = g.AddComponent<MeshRenderer>();
        r.mesh = MeshBuilder::Box(size);
        r.sharedMaterial = std::make_shared<Material>(name, c);
        return r;
    }
    static Canvas& MakeCanvas() { return GameObject::Create("Canvas").AddComponent<Canvas>(); }
    // A centred element of the canvas, size in canvas units.
    static GameObject& Element(const std::string& name, Canvas& canvas, Vector2 position, Vector2 size) {
        RectTransform& rt = RectTransform::Create(name, &canvas.transform());
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return rt.gameObject();
    }

    // One frame, read back from the window: no swap has happened, so it still holds the frame.
    void DrawFrame() {
        Engine::Get().Frame(1.0f / 60);
        backend->Draw();
        frame.ReadWindow();
    }
    Rgb At(int x, int y) const { return frame.At(x, y); }
    bool Around(Vector3 screen, int radius, const std::function<bool(Rgb)>& pass) const {
        return frame.Around(screen, radius, pass);
    }
    std::string Describe(Vector3 screen) const { return frame.Describe(screen); }

    std::unique_ptr<GlRenderBackend> backend;
    FramePixels frame;
};

}  // namespace

TEST_F(GlRenderTest, TheBoxIsWhereTheCameraSaysAndTheSkyIsDrawnBehindIt) {
    const Camera& camera = Scene();
    Box("RedBox", {8, 0, 0}, Color::FromHex(0xF2484B));
    DrawFrame();
    const Vector3 box = camera.WorldToScreenPoint({8, 0, 0});
    EXPECT_TRUE(Around(box, 2, Reddish)) << Describe(box);
    // Well above the box: sky, never the clear colour.
    const Rgb sky = At(Width / 2, Height - 10);
    EXPECT_FALSE(Near(sky, {255, 0, 255}, 40)) << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_TRUE(sky.b > sky.r) << "the default sky is blue at the top: " << sky.r << "," << sky.g << "," << sky.b;
    // Off to the side at the box's height: no box there.
    EXPECT_FALSE(Around({box.x - 80, box.y, 0}, 2, Reddish));
}

// Rows of plain void below the horizon are left to the clear: looking down, they must still
// read as one smooth void, with no seam where the sky's rows begin and no clear colour.
TEST_F(GlRenderTest, LookingDownTheVoidIsSmoothFromTheClearIntoTheSky) {
    for (float pitch : {10.0f, 25.0f, 45.0f, 80.0f}) {
        SCOPED_TRACE(pitch);
        Camera& camera = Scene();
        camera.transform().SetLocalEulerAngles({pitch, 90, 0});
        DrawFrame();
        const Color v = GlSceneRenderer::VoidColor();
        const Rgb voidRgb{static_cast<int>(std::lround(v.r * 255)), static_cast<int>(std::lround(v.g * 255)),
                          static_cast<int>(std::lround(v.b * 255))};
        EXPECT_TRUE(Near(At(Width / 2, 2), voidRgb, 2)) << "the bottom of the screen is the void";
        for (int y = 1; y < Height; ++y) {
            for (int x : {1, Width / 2, Width - 2}) {
                const Rgb a = At(x, y - 1), b = At(x, y);
                ASSERT_TRUE(Near(a, b, 6)) << "a seam between rows " << y - 1 << " and " << y << " at x " << x;
                ASSERT_FALSE(Near(b, {255, 0, 255}, 40)) << "the clear colour shows at " << x << "," << y;
            }
        }
        Engine::Get().Reset();
    }
}

// What is wholly out of view is not drawn; what reaches into it is, wherever its centre is.
TEST_F(GlRenderTest, MeshesWhollyOutOfViewAreLeftOutAndOnesReachingIntoItAreDrawn) {
    const Camera& camera = Scene();
    Box("Behind", {-8, 0, 0}, Color(1, 0, 0, 1));
    Box("FarToTheSide", {8, 0, 30}, Color(1, 0, 0, 1));
    Box("Above", {8, 30, 0}, Color(1, 0, 0, 1));
    // Centred behind the camera, long enough to reach well in front of it.
    Box("LongFromBehind", {-2, -1.5f, 0}, Color::FromHex(0xF2484B), {24, 1, 1});
    // Seen through a scaled parent: its box grows with it.
    GameObject& parent = GameObject::Create("Scaled");
    parent.transform().SetLocalScale({1, 1, 20});
    Box("ScaledIntoView", {8, 1.5f, 0}, Color::FromHex(0xF2484B)).transform().SetParent(&parent.transform(), false);
    parent.transform().SetPosition({0, 0, -9});  // its centre off to the side, its length across the view
    DrawFrame();
    EXPECT_EQ(backend->LastFrameStats().meshesCulled, 3);
    const Vector3 longBox = camera.WorldToScreenPoint({6, -1.5f, 0});
    EXPECT_TRUE(Around(longBox, 2, Reddish)) << Describe(longBox);
    const Vector3 scaled = camera.WorldToScreenPoint({8, 1.5f, -9 + 8});
    EXPECT_TRUE(Around(scaled, 2, Reddish)) << Describe(scaled);
}

// Copies of one mesh are drawn in one go; each must still come out exactly as if drawn alone:
// its own place, turn, scale (a mirrored one too), colour and emission.
TEST_F(GlRenderTest, CopiesOfOneMeshDrawnTogetherLookExactlyAsEachDrawnAlone) {
    struct Copy {
        Vector3 at, euler, scale;
        Color color, emission;
    };
    const Copy copies[] = {
        {{8, 0, 2}, {0, 0, 0}, {1, 1, 1}, Color::FromHex(0xF2484B), Color(0, 0, 0, 1)},
        {{8, 0, 0}, {20, 35, 10}, {0.6f, 1.4f, 1}, Color::FromHex(0x2BC48A), Color(0, 0, 0, 1)},
        {{8, 0, -2}, {0, 30, 0}, {-1, 1, 1}, Color::FromHex(0x2D7FF9), Color(0, 0, 0, 1)},  // mirrored
        {{8, 1.6f, 1}, {0, 0, 45}, {0.5f, 0.5f, 0.5f}, Color(0.1f, 0.1f, 0.1f, 1), Color(0.8f, 0.7f, 0.1f, 1)},
    };
    std::vector<unsigned char> frames[2];
    int draws[2] = {0, 0};
    for (int shared = 0; shared < 2; ++shared) {
        Scene();
        const MeshPtr one = MeshBuilder::Box({1, 1, 1});
        for (const Copy& c : copies) {
            MeshRenderer& r = Box("Copy", c.at, c.color);
            r.transform().SetLocalEulerAngles(c.euler);
            r.transform().SetLocalScale(c.scale);
            r.sharedMaterial->SetColor(Material::EmissionColor, c.emission);
            if (shared) r.mesh = one;  // else each keeps a mesh of its own
        }
        DrawFrame();
        frames[shared] = frame.rgba;
        draws[shared] = backend->LastFrameStats().meshDraws;
        Engine::Get().Reset();
    }
    EXPECT_LT(draws[1], draws[0]) << "the shared mesh's copies are drawn in one go";
    ASSERT_EQ(frames[0].size(), frames[1].size());
    size_t differing = 0;
    for (size_t i = 0; i < frames[0].size(); ++i) differing += frames[0][i] != frames[1][i];
    EXPECT_EQ(differing, 0u);
}

// Two meshes drawn in one go each, in the same place: at the tie in depth the one first in the
// list wins whichever way round, never the one whose copy happens to sit first in memory.
TEST_F(GlRenderTest, AtATieInDepthTheCopiesFirstInTheListWinWhereverTheirMeshSits) {
    const MeshPtr meshes[2] = {MeshBuilder::Box({1, 1, 1}), MeshBuilder::Box({1, 1, 1})};
    const Color colours[2] = {Color::FromHex(0xF2484B), Color::FromHex(0x2BC48A)};
    for (int first = 0; first < 2; ++first) {
        SCOPED_TRACE(first);
        const Camera& camera = Scene();
        for (int k : {first, 1 - first})
            for (float z : {-1.0f, 1.0f}) Box("Copy", {8, 0, z}, colours[k]).mesh = meshes[k];
        DrawFrame();
        EXPECT_EQ(backend->LastFrameStats().meshDraws, 3) << "the sky and one draw for each mesh";
        for (float z : {-1.0f, 1.0f}) {
            const Vector3 at = camera.WorldToScreenPoint({8, 0, z});
            EXPECT_TRUE(Around(
                at, 2, first == 0 ? Reddish : [](Rgb c) { return c.g > c.r + 40; }))
                << Describe(at);
        }
        Engine::Get().Reset();
    }
}

// A see-through mesh is drawn in one pass when no front face of it can cover another.
TEST(GlMeshCacheTest, ConvexMeshesAreToldFromOnesWhoseFacesCanCoverEachOther) {
    auto two = [](Vector3 a, Vector3 b) {
        MeshBuilder mb;
        mb.AddBox(a, {1, 1, 1});
        mb.AddBox(b, {1, 1, 1});
        return mb.Build("TwoBoxes");
    };
    const struct {
        const char* what;
        MeshPtr mesh;
        bool convex;
    } cases[] = {
        {"a box", MeshBuilder::Box({1, 2, 3}), true},
        {"a sphere", MeshBuilder::Sphere(0.5f, 12, 6), true},
        {"a cylinder", MeshBuilder::Cylinder(0.5f, 1, 16), true},
        {"a diamond", MeshBuilder::Diamond(0.32f, 0.55f, 8), true},
        {"two boxes apart", two({0, 0, 0}, {3, 0, 0}), false},
        {"two boxes side by side", two({0, 0, 0}, {1, 0, 0}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(GlMeshCache::IsConvex(*c.mesh), c.convex) << c.what;
}

TEST_F(GlRenderTest, ColoursComeFromTheMaterialItsInstanceItsEmissionAndTheVertices) {
    const Camera& camera = Scene();
    struct Case {
        const char* what;
        float z;  // across the view: +Z is to the left
        std::function<void(MeshRenderer&)> setup;
        bool (*expect)(Rgb);
    };
    auto shared = std::make_shared<Material>("Shared", Color::FromHex(0x2BC48A));
    const Case cases[] = {
        {"the shared material's colour", 3, [&](MeshRenderer& r) { r.sharedMaterial = shared; }, Greenish},
        {"its own instance, changed, while the shared one stays green", 1,
         [&](MeshRenderer& r) {
             r.sharedMaterial = shared;
             r.material().color = Color::FromHex(0x2D7FF9);
         },
         Bluish},
        {"emission on a black surface", -1,
         [](MeshRenderer& r) {
             r.sharedMaterial->color = Color(0, 0, 0, 1);
             r.sharedMaterial->SetColor(Material::EmissionColor, Color(0.9f, 0.1f, 0.1f, 1));
         },
         Reddish},
        {"vertex colours tinting a white material", -3,
         [](MeshRenderer& r) {
             MeshBuilder b;
             b.SetColor(Color::FromHex(0x2BC48A));
             b.AddBox({0, 0, 0}, {1, 1, 1});
             r.mesh = b.Build("Tinted");
         },
         Greenish},
    };
    for (const Case& c : cases) c.setup(Box(c.what, {10, 0, c.z}, Color(1, 1, 1, 1), {1.2f, 1.2f, 1.2f}));
    DrawFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 p = camera.WorldToScreenPoint({10, 0, c.z});
        EXPECT_TRUE(Around(p, 2, c.expect)) << Describe(p);
    }
}

TEST_F(GlRenderTest, NearerOpaqueMeshesHideFartherOnesAndBlendedOnesLetThemThrough) {
    const Camera& camera = Scene();
    Box("FarRed", {14, 0, 1.5f}, Color::FromHex(0xF2484B), {1, 2, 2});
    Box("NearGreen", {8, 0, 1.5f}, Color::FromHex(0x2BC48A));  // in front of the red one
    Box("FarRed2", {14, 0, -1.5f}, Color::FromHex(0xF2484B), {1, 2, 2});
    Box("GlassBlue", {8, 0, -1.5f}, Color(0.2f, 0.4f, 1, 0.35f));  // see-through, in front
    DrawFrame();
    const Vector3 left = camera.WorldToScreenPoint({8, 0, 1.5f}), right = camera.WorldToScreenPoint({8, 0, -1.5f});
    EXPECT_TRUE(Around(left, 1, Greenish)) << Describe(left);
    const Rgb glass = At(static_cast<int>(right.x), static_cast<int>(right.y));
    // Red shows through the blue glass: more red than a clear blue box would have.
    EXPECT_GT(glass.r, 90) << Describe(right);
    EXPECT_GT(glass.b, 60) << Describe(right);
}

TEST_F(GlRenderTest, ThePanelAndItsTextAreDrawnOverTheScene) {
    const Camera& camera = Scene();
    Box("RedBox", {8, 0, 0}, Color::FromHex(0xF2484B), {2, 2, 2});
    Canvas& canvas = MakeCanvas();
    // A panel over the middle of the screen, where the box is, with a label in it.
    Image& panel = Element("Panel", canvas, {0, 0}, {800, 500}).AddComponent<Image>();
    panel.color = Color::FromHex(0x2D7FF9);
    panel.cornerRadius = 40;
    Text& label = Element("Label", canvas, {0, 0}, {800, 200}).AddComponent<Text>();
    label.text = "HELLO";
    label.fontSize = 150;
    label.color = Color(1, 1, 1, 1);
    DrawFrame();
    const Vector3 box = camera.WorldToScreenPoint({8, 0, 0});
    // The panel's colour at its edge, over the box.
    const Vector3 panelEdge{box.x, box.y - 35, 0};
    EXPECT_TRUE(Around(panelEdge, 1, Bluish)) << Describe(panelEdge);
    EXPECT_FALSE(Around(box, 30, Reddish)) << "the box shows through the panel";
    // The label: white pixels in its rect, none outside the panel.
    EXPECT_TRUE(Around(box, 14, [](Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; })) << Describe(box);
    // Rounded corners: the panel's very corner shows the scene.
    const float s = canvas.Scale();
    const Vector3 corner{Width / 2.0f - 400 * s + 1, Height / 2.0f - 250 * s + 1, 0};
    EXPECT_FALSE(Bluish(At(static_cast<int>(corner.x), static_cast<int>(corner.y)))) << Describe(corner);
}

TEST_F(GlRenderTest, WorldLabelsSitAtTheirScreenPointAndHideBehindTheCamera) {
    const Camera& camera = Scene();
    auto label = [](const std::string& name, Vector3 at) -> Text& {
        GameObject& tag = GameObject::Create(name);
        tag.transform().SetPosition(at);
        Text& t = GameObject::Create("Name", &tag.transform()).AddComponent<Text>();
        t.text = "WWW";
        t.fontSize = 90;
        t.color = Color::FromHex(0x2BC48A);
        return t;
    };
    label("Ahead", {10, 0, 3});    // left of the centre
    label("Behind", {-10, 0, 3});  // mirrored through the camera, it would land right of it
    DrawFrame();
    const Vector3 ahead = camera.WorldToScreenPoint({10, 0, 3});
    ASSERT_LT(ahead.x, Width / 2.0f);
    // The label stands on its point.
    EXPECT_TRUE(Around({ahead.x, ahead.y + 8, 0}, 8, Greenish)) << Describe(ahead);
    const Vector3 behind = camera.WorldToScreenPoint({-10, 0, 3});
    ASSERT_LT(behind.z, 0);
    ASSERT_GT(behind.x, Width / 2.0f);
    EXPECT_FALSE(Around({behind.x, behind.y + 8, 0}, 12, Greenish)) << "a label behind the camera is drawn";
}

TEST_F(GlRenderTest, ParticlesAreDrawnFacingTheCamera) {
    const Camera& camera = Scene();
    GameObject& g = GameObject::Create("Puff");
    g.transform().SetPosition({6, 0, 0});
    auto& p = g.AddComponent<ParticleSystem>();
    p.startColor = Color::FromHex(0xF2484B);
    p.lifeEndTint = Color(1, 1, 1, 1);
    p.startSpeed = 0;
    p.startSize = p.endSize = 1.5f;
    p.startLifetime = 10;
    p.emissionRate = 0;
    p.Emit(1);
    DrawFrame();
    const Vector3 at = camera.WorldToScreenPoint({6, 0, 0});
    EXPECT_TRUE(Around(at, 2, Reddish)) << Describe(at);
}

TEST_F(GlRenderTest, ScreenshotsMatchTheWindowTopRowFirstAndMeshesUploadOnce) {
    const Camera& camera = Scene();
    Box("HighRed", {10, 3, 0}, Color::FromHex(0xF2484B));  // in the upper half
    EXPECT_FALSE(backend->SaveScreenshot("/nonexistent/never.png")) << "no frame drawn yet";
    for (int i = 0; i < 3; ++i) DrawFrame();
    EXPECT_EQ(backend->LastFrameStats().meshesUploaded, 1);
    // The offscreen copy a screenshot takes is the frame the window got.
    std::vector<unsigned char> offscreen;
    int w0 = 0, h0 = 0;
    ASSERT_TRUE(backend->ReadPixels(offscreen, w0, h0));
    ASSERT_EQ(w0, Width);
    ASSERT_EQ(h0, Height);
    int differing = 0;
    for (size_t i = 0; i < offscreen.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(offscreen[i + c] - frame.rgba[i + c]) > 2) ++differing;
    EXPECT_EQ(differing, 0);

    const std::string path = (std::filesystem::temp_directory_path() / "downroll_render_test.png").string();
    ASSERT_TRUE(backend->SaveScreenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, Width);
    EXPECT_EQ(h, Height);
    const Vector3 p = camera.WorldToScreenPoint({10, 3, 0});
    ASSERT_GT(p.y, Height / 2.0f);
    // The PNG's rows run from the top: the box is in its upper half.
    const int row = Height - 1 - static_cast<int>(p.y), col = static_cast<int>(p.x);
    const unsigned char* px = png + (static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)) * 3;
    EXPECT_TRUE(Reddish({px[0], px[1], px[2]})) << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    stbi_image_free(png);
    std::filesystem::remove(path);
}

TEST_F(GlRenderTest, AMinimisedWindowDrawsNothingAndComesBack) {
    const Camera& camera = Scene();
    Box("RedBox", {8, 0, 0}, Color::FromHex(0xF2484B));
    backend->Resize(0, 0);
    backend->Draw();
    std::vector<unsigned char> none;
    int w = 0, h = 0;
    EXPECT_FALSE(backend->ReadPixels(none, w, h));
    EXPECT_FALSE(backend->SaveScreenshot("/nonexistent/never.png"));
    backend->Resize(Width, Height);
    DrawFrame();
    EXPECT_TRUE(Around(camera.WorldToScreenPoint({8, 0, 0}), 2, Reddish));
}

TEST_F(GlRenderTest, AWheelDarkensTheGroundUnderItAndLessSoFromHigh) {
    Camera& camera = Scene();
    // Looking straight down at a light floor.
    camera.transform().SetPosition({4, 9, 0});
    camera.transform().SetLocalEulerAngles({90, 90, 0});
    Box("Floor", {6, -0.5f, 0}, Color(0.95f, 0.95f, 0.95f, 1), {30, 1, 12});
    auto wheel = [](const std::string& name, Vector3 at) {
        GameObject& racer = GameObject::Create("Racer_" + name);
        GameObject& w = GameObject::Create(name, &racer.transform());
        w.transform().SetPosition(at);
        w.transform().SetLocalEulerAngles({-90, 0, 0});
        auto& r = w.AddComponent<MeshRenderer>();
        r.mesh = MeshBuilder::Cylinder(0.6f, 0.34f, 20);
        r.sharedMaterial = std::make_shared<Material>(name, Color::FromHex(0x2D7FF9));
    };
    wheel("Wheel_Low", {4, 0.6f, 2.5f});
    wheel("Wheel_High", {4, 4.6f, -2.5f});
    wheel("Cylinder", {4, 0.6f, 0});  // not a wheel by name: no shadow
    DrawFrame();
    auto shade = [&](Vector3 world) {
        const Rgb p = At(static_cast<int>(camera.WorldToScreenPoint(world).x),
                         static_cast<int>(camera.WorldToScreenPoint(world).y));
        return p.r + p.g + p.b;
    };
    const int open = shade({4, 0, 4.5f});
    // Just beside each wheel, where the floor shows past its tyre.
    const int low = shade({4, 0, 2.8f}), high = shade({4, 0, -2.2f}), none = shade({4, 0, 0.3f});
    EXPECT_LT(low, open - 60) << "under the wheel on the ground";
    EXPECT_LT(high, open - 10) << "under the wheel in the air";
    EXPECT_GT(high, low) << "a shadow from high up is fainter";
    EXPECT_NEAR(none, open, 12) << "only wheels cast one";
}

TEST_F(GlRenderTest, LongTextWrapsWhereItFitsAndShrinksToOneLineWhereItWouldSpill) {
    Canvas& canvas = MakeCanvas();
    Image& back = Element("Back", canvas, {0, 0}, {1080, 1920}).AddComponent<Image>();
    back.color = Color(0, 0, 0, 1);
    const float s = canvas.Scale();
    struct Case {
        const char* what;
        float y;
        Vector2 size;
        int lines;
    } cases[] = {{"a title rect of one line's height", 500, {800, 160}, 1}, {"a tall rect", -400, {800, 600}, 2}};
    for (const Case& c : cases) {
        Text& t = Element(c.what, canvas, {0, c.y}, c.size).AddComponent<Text>();
        t.text = "LEVEL COMPLETE";
        t.fontSize = 104;
    }
    DrawFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float cx = Width / 2.0f, cy = Height / 2.0f + c.y * s;
        const float hw = c.size.x * s / 2, hh = c.size.y * s / 2;
        // Rows of the screen with text in them, inside and around the rect.
        int inside = 0, outside = 0, bands = 0;
        bool previous = false;
        int left = Width, right = 0;
        for (int y = static_cast<int>(cy - hh) - 20; y <= static_cast<int>(cy + hh) + 20; ++y) {
            bool any = false;
            for (int x = 0; x < Width; ++x)
                if (At(x, y).r > 200) {
                    any = true;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            if (any && !previous) ++bands;
            previous = any;
            (y >= cy - hh - 1 && y <= cy + hh + 1 ? inside : outside) += any ? 1 : 0;
        }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0) << "text spills out of its rect";
        EXPECT_EQ(bands, c.lines);
        EXPECT_GE(left, static_cast<int>(cx - hw) - 1);
        EXPECT_LE(right, static_cast<int>(cx + hw) + 1);
    }
}

TEST_F(GlRenderTest, AnOpaqueCoverOverTheWholeScreenSkipsTheSceneButNotWhatIsOnIt) {
    const Camera& camera = Scene();
    Box("RedBox", {8, 0, 0}, Color::FromHex(0xF2484B), {2, 2, 2});
    Canvas& canvas = MakeCanvas();
    GameObject& coverObject = Element("Cover", canvas, {0, 0}, {0, 0});
    coverObject.GetComponent<RectTransform>()->FillParent();
    Image& cover = coverObject.AddComponent<Image>();
    cover.color = Color::FromHex(0x2D7FF9);
    Text& label = Element("Loading", canvas, {0, 300}, {1000, 200}).AddComponent<Text>();
    label.text = "LOADING";
    label.fontSize = 120;
    DrawFrame();
    EXPECT_EQ(backend->LastFrameStats().meshDraws, 0) << "the scene under the cover was drawn";
    EXPECT_TRUE(Bluish(At(Width / 2, Height / 2))) << Describe({Width / 2.0f, Height / 2.0f, 0});
    EXPECT_TRUE(Around({Width / 2.0f, Height / 2.0f + 300 * canvas.Scale(), 0}, 12, [](Rgb p) {
        return p.r > 220 && p.g > 220 && p.b > 220;
    })) << "the label on the cover";

    // A see-through cover hides nothing.
    cover.color.a = 0.5f;
    DrawFrame();
    EXPECT_GT(backend->LastFrameStats().meshDraws, 0);
    const Rgb through = At(static_cast<int>(camera.WorldToScreenPoint({8, 0, 0}).x),
                           static_cast<int>(camera.WorldToScreenPoint({8, 0, 0}).y));
    EXPECT_GT(through.r, 100) << "the red box shows through";
}
