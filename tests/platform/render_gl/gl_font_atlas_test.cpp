// The glyph atlas: what a font file that cannot be read leaves, and how the texture starts
// over, or grows, when the glyphs of a frame no longer fit.
#include <fstream>
#include <memory>
#include <string>

#include "offscreen_gl.h"
#include "platform/engine/input.h"
#include "platform/render/gl_font_atlas.h"
#include "platform/render/gl_interface_renderer.h"
#include "platform/render/gl_ui_batch.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"

using namespace render_test;

namespace {
class GlFontAtlasTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(OffscreenContext::Get().Ok()) << OffscreenContext::Get().Error();
        ScreenOfTheWindow();
    }
    // A centred text of the canvas, in canvas units.
    static Text& Label(Canvas& canvas, const std::string& text, int fontSize) {
        RectTransform& rt = RectTransform::Create("Label", &canvas.transform());
        rt.sizeDelta = {1000, 1000};
        Text& t = rt.gameObject().AddComponent<Text>();
        t.text = text;
        t.fontSize = fontSize;
        t.color = Color(1, 1, 1, 1);
        return t;
    }
};
}  // namespace

TEST_F(GlFontAtlasTest, AFontFileThatCannotBeReadLeavesNoGlyphs) {
    TempFolder folder{"font-atlas-test"};
    const auto empty = folder.Path() / "empty.ttf";
    std::ofstream(empty).flush();
    for (const auto& path : {folder.Path() / "missing.ttf", folder.Path(), empty}) {
        GlFontAtlas atlas(path.string());
        EXPECT_FALSE(atlas.Loaded()) << path;
        EXPECT_EQ(atlas.Get('A', 20, 0), nullptr) << path;
    }
}

TEST_F(GlFontAtlasTest, AFullAtlasStartsOverAtItsSizeAndGrowsOnlyToTheLargest) {
    GlFontAtlas atlas;
    ASSERT_TRUE(atlas.Loaded());
    EXPECT_EQ(atlas.TextureSize(), 512);
    int size = 20;
    while (size <= GlFontAtlas::MaxBakedSize && atlas.Get('W', size, GlFontAtlas::MaxOutline)) ++size;
    ASSERT_TRUE(atlas.Overflowed()) << "every size up to the largest fitted";
    EXPECT_EQ(atlas.Get('A', 10, 0), nullptr) << "a full atlas bakes nothing more until it starts over";

    atlas.Reset();
    EXPECT_FALSE(atlas.Overflowed());
    EXPECT_EQ(atlas.TextureSize(), 512);
    EXPECT_EQ(atlas.GlyphCount(), 0);
    EXPECT_NE(atlas.Get('W', size, GlFontAtlas::MaxOutline), nullptr);

    for (int expected : {1024, 2048}) {
        EXPECT_TRUE(atlas.Grow());
        EXPECT_EQ(atlas.TextureSize(), expected);
        EXPECT_EQ(atlas.GlyphCount(), 0);
    }
    EXPECT_FALSE(atlas.Grow());
    EXPECT_EQ(atlas.TextureSize(), 2048);
}

TEST_F(GlFontAtlasTest, GrowingTextStartsTheAtlasOverWithoutGrowingItAndNoFrameLosesGlyphs) {
    // A callout that grows a little every frame bakes a new size every frame, as the win
    // screen's do; what one frame shows fits a small atlas many times over.
    GlFontAtlas atlas;
    GlUiBatch batch;
    GlInterfaceRenderer interface(atlas, batch);
    Canvas& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
    Text& callout = Label(canvas, "X12 BONUS", 100);
    int startedOver = 0, lastCount = 0;
    for (int frame = 0; frame < 120; ++frame) {
        callout.fontSize = 100 + frame;
        Engine::Get().Frame(1.0f / 60);
        interface.Build(nullptr);
        ASSERT_FALSE(atlas.Overflowed()) << "frame " << frame << " drew without some of its glyphs";
        if (atlas.GlyphCount() < lastCount) ++startedOver;
        lastCount = atlas.GlyphCount();
    }
    EXPECT_GT(startedOver, 0) << "the sizes never filled the atlas: the case shows nothing";
    EXPECT_EQ(atlas.TextureSize(), 512);

    // One frame whose own glyphs take most of the atlas makes it grow instead.
    Label(canvas, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 700).effect = TextEffect::Outline;
    Engine::Get().Frame(1.0f / 60);
    interface.Build(nullptr);
    EXPECT_FALSE(atlas.Overflowed());
    EXPECT_GT(atlas.TextureSize(), 512);
}
