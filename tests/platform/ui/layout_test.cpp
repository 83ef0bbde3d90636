// Anchored layout and canvas scaling: where elements land for any window size.
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"

namespace {
// Builds small canvases in code and compares the rectangles that elements, images and the canvas
// report with figures worked out by hand. Tests create elements under a canvas, then read GetRect
// in canvas units or ScreenRect in pixels. Rectangles follow the fields as they are when read, so
// a test changes a field and reads again without running a frame. x and y are the bottom-left
// corner, with y growing upwards.
void ExpectRect(const Rect& got, const Rect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}

struct LayoutCase {
    std::string name;
    bool inPanel;  // under a 400 x 400 panel at (440, 760) instead of the 1080 x 1920 canvas
    // Anchors are fractions of the parent and the pivot a fraction of the element itself. Size is
    // added to the span between the anchors, so on a stretched axis a negative size is a margin.
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
};

class AnchoredLayout : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

// The pivot lands at its own fraction of the anchor span, moved by position; the corner lies pivot
// times size back from it. NestedLeftHalf: the x span is 440 to 640, so the width is 200 and the
// left edge 440 + 5 = 445; in y the height is 400 - 100 = 300, the pivot is at 960 and the bottom
// at 960 - 150 = 810.
TEST_P(AnchoredLayout, LandsWhereTheAnchorsPivotAndOffsetsSay) {
    const LayoutCase& c = GetParam();
    SetScreen(1080, 1920);
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = Element("Panel", canvas.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0},
                                   {400, 400});
    ExpectRect(panel.GetRect(), {440, 760, 400, 400});
    Transform& parent = c.inPanel ? panel.transform() : canvas.transform();
    RectTransform& rt = Element("E", parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    ExpectRect(rt.GetRect(), c.expected);
    EXPECT_NEAR(rt.Center().x, c.expected.Center().x, 1e-3f);
    EXPECT_NEAR(rt.Center().y, c.expected.Center().y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredLayout,
    ::testing::Values(
        LayoutCase{"StretchFillsParent", false, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        LayoutCase{"StretchWithMargins", false, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
        LayoutCase{
            "StretchPivotBottomLeftOffset", false, {0, 0}, {1, 1}, {0, 0}, {10, 20}, {-100, -100}, {10, 20, 980, 1820}},
        LayoutCase{"BottomLeftCorner", false, {0, 0}, {0, 0}, {0, 0}, {20, 30}, {200, 100}, {20, 30, 200, 100}},
        LayoutCase{"TopRightCorner", false, {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}, {860, 1790, 200, 100}},
        LayoutCase{
            "TopRightAnchorCentrePivot", false, {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {980, 1870, 200, 100}},
        LayoutCase{"CentreAnchorCentrePivot",
                   false,
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {300, 100},
                   {390, 910, 300, 100}},
        LayoutCase{
            "CentreAnchorTopLeftPivot", false, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {300, 100}, {540, 860, 300, 100}},
        LayoutCase{"TopBandStretchedAcross", false, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 150}, {0, 1760, 1080, 150}},
        LayoutCase{"MarkerAtAQuarter", false, {0.25f, 0}, {0.25f, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0}, {260, 0, 20, 1920}},
        LayoutCase{"NestedStretchWithInset", true, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {460, 780, 360, 360}},
        LayoutCase{"NestedTopRightCorner", true, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {790, 1110, 50, 50}},
        LayoutCase{"NestedLeftHalf", true, {0, 0}, {0.5f, 1}, {0, 0.5f}, {5, 0}, {0, -100}, {445, 810, 200, 300}}),
    [](const auto& info) { return info.param.name; });

using LayoutTest = UiTest;

// Each level is anchored in the rect of the one above, so C's centre is the middle of B: 540 + 250
// = 790 and 100 + 380 = 480. This screen halves canvas units into pixels, giving (395, 240).
TEST_F(LayoutTest, ThreeLevelsDeepFollowEveryAncestor) {
    SetScreen(540, 960);
    Canvas& canvas = MakeCanvas();
    auto& a = Element("A", canvas.transform(), {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-80, 0});  // 40..1040 x 0..960
    auto& b = Element("B", a.transform(), {0.5f, 0}, {1, 1}, {0, 0}, {0, 100}, {0, -200});          // 540..1040 x 100..860
    auto& c = Element("C", b.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60});
    ExpectRect(b.GetRect(), {540, 100, 500, 760});
    ExpectRect(c.GetRect(), {740, 450, 100, 60});
    ExpectRect(c.ScreenRect(), {370, 225, 50, 30});
    EXPECT_NEAR(c.ScreenCenter().x, 395, 1e-3f);
    EXPECT_NEAR(c.ScreenCenter().y, 240, 1e-3f);
    // Moving an ancestor moves the whole branch.
    a.anchoredPosition.y = 10;
    ExpectRect(c.GetRect(), {740, 460, 100, 60});
}

TEST_F(LayoutTest, PlainGroupingObjectsArePassedThrough) {
    Canvas& canvas = MakeCanvas();
    // The group has no RectTransform, so the element anchors to the canvas above it, with its
    // right edge at 1080.
    auto& group = GameObject::Create("Group", &canvas.transform());
    auto& rt = Element("E", group.transform(), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {10, 10});
    ExpectRect(rt.GetRect(), {1070, 0, 10, 10});
}

// With no parent rect the anchors add nothing; offset, size and the default centred pivot decide:
// 50 - 5 = 45 and 60 - 10 = 50. Without a canvas no scale applies either.
TEST_F(LayoutTest, WithoutAnyCanvasTheOffsetsAreAbsolute) {
    auto& rt = RectTransform::Create("Loose");
    rt.anchoredPosition = {50, 60};
    rt.sizeDelta = {10, 20};
    ExpectRect(rt.GetRect(), {45, 50, 10, 20});
    EXPECT_EQ(rt.GetCanvas(), nullptr);
    ExpectRect(rt.ScreenRect(), rt.GetRect());
}

TEST_F(LayoutTest, SettingAnchorsFromCodeKeepsSizeAndOffset) {
    Canvas& canvas = MakeCanvas();
    auto& bar = Element("Bar", canvas.transform(), {0.1f, 0.9f}, {0.9f, 0.9f}, {0.5f, 0.5f}, {0, 0}, {0, 40});
    auto& marker = Element("Marker", bar.transform(), {0, 0}, {0, 1}, {0.5f, 0}, {0, -5}, {24, 10});
    ExpectRect(marker.GetRect(), {108 - 12, 1728 - 20 - 5, 24, 50});
    // Both anchors move together to keep the marker 24 wide; moving one alone would stretch it
    // along the bar. Its centre goes to 108 + 648 = 756.
    marker.anchorMin.x = 0.75f;
    marker.anchorMax.x = 0.75f;
    EXPECT_EQ(marker.sizeDelta, Vector2(24, 10));
    EXPECT_EQ(marker.anchoredPosition, Vector2(0, -5));
    ExpectRect(marker.GetRect(), {108 + 0.75f * 864 - 12, 1703, 24, 50});
}

// Placing the pivot rewrites the offset from the anchor. The pivot is the middle of the bottom
// edge, so at x = 100 the 200-wide tag starts at 0. The screen point (270, 480) is divided by the
// scale of 0.5 to give (540, 960).
TEST_F(LayoutTest, PivotPositionCanBePlacedInCanvasOrScreenPoints) {
    SetScreen(540, 960);
    Canvas& canvas = MakeCanvas();
    auto& tag = Element("Tag", canvas.transform(), {1, 1}, {1, 1}, {0.5f, 0}, {-300, -300}, {200, 50});
    tag.SetPivotPosition({100, 200});
    ExpectRect(tag.GetRect(), {0, 200, 200, 50});
    tag.SetScreenPivotPosition({270, 480});
    EXPECT_NEAR(tag.PivotPosition().x, 540, 1e-3f);
    EXPECT_NEAR(tag.PivotPosition().y, 960, 1e-3f);
    EXPECT_EQ(tag.anchorMin, Vector2(1, 1)) << "only the offset moves";
}

TEST_F(LayoutTest, FillParentCoversTheParentExactly) {
    Canvas& canvas = MakeCanvas();
    auto& panel = Box("Panel", canvas.transform(), {300, 400}, {200, 100});
    auto& fill = RectTransform::Create("Fill", &panel.transform());
    fill.FillParent();
    ExpectRect(fill.GetRect(), panel.GetRect());
}

// ---------------------------------------------------------------- canvas scaling

struct ScreenCase {
    int width, height;
    float scale;
    Vector2 canvasSize;
};

class CanvasScaling : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

// The scale is the smaller of width / 1080 and height / 1920, so the whole reference area fits and
// the other axis gets extra units. 1280 x 720 gives 1.185 and 0.375: the canvas is 1920 high and
// about 3413 wide.
TEST_P(CanvasScaling, KeepsTheReferenceOnTheTighterAxis) {
    const ScreenCase& c = GetParam();
    SetScreen(c.width, c.height);
    Canvas& canvas = MakeCanvas();
    EXPECT_NEAR(canvas.Scale(), c.scale, 1e-5f);
    ExpectRect(canvas.GetRect(), {0, 0, c.canvasSize.x, c.canvasSize.y}, 1e-2f);
    // A canvas-sized element on the canvas object itself.
    auto& rt = canvas.gameObject().AddComponent<RectTransform>();
    ExpectRect(rt.ScreenRect(), {0, 0, float(c.width), float(c.height)}, 1e-2f);

    // A corner element stays in its corner at any size, scaled with the canvas.
    auto& corner = Element("Corner", canvas.transform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    ExpectRect(corner.ScreenRect(), {c.width - 100 * c.scale, c.height - 100 * c.scale, 100 * c.scale, 100 * c.scale},
               1e-2f);

    const Vector2 p(123, 456);
    const Vector2 back = canvas.ScreenToCanvas(canvas.CanvasToScreen(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
    const Rect r = canvas.CanvasToScreen(Rect{10, 20, 30, 40});
    ExpectRect(r, {10 * c.scale, 20 * c.scale, 30 * c.scale, 40 * c.scale});
    ExpectRect(canvas.ScreenToCanvas(r), {10, 20, 30, 40});
}

// Test names come from the size, so a size may appear only once in the table.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaling,
    ::testing::Values(ScreenCase{540, 960, 0.5f, {1080, 1920}}, ScreenCase{1080, 1920, 1.0f, {1080, 1920}},
                      ScreenCase{1280, 720, 0.375f, {1280 / 0.375f, 1920}}, ScreenCase{1440, 1920, 1.0f, {1440, 1920}}),
    [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// No frame runs between the change and the second read, so a scale kept from the first size would
// leave the bar 50 pixels high instead of 100 * 0.375 = 37.5.
TEST_F(LayoutTest, CanvasFollowsTheScreenWhenTheWindowChanges) {
    SetScreen(540, 960);
    Canvas& canvas = MakeCanvas();
    auto& bar = Element("Bar", canvas.transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
    ExpectRect(bar.ScreenRect(), {0, 910, 540, 50});
    SetScreen(1280, 720);
    ExpectRect(bar.ScreenRect(), {0, 682.5f, 1280, 37.5f});
}

// The usual scale would be 0 here, and dividing by it gives no finite size, so the scale is 1
// instead.
TEST_F(LayoutTest, ScreenWithNoSizeKeepsConversionsFinite) {
    SetScreen(0, 0);
    Canvas& canvas = MakeCanvas();
    EXPECT_EQ(canvas.Scale(), 1.0f);
    ExpectRect(canvas.GetRect(), {0, 0, 0, 0});
}

// ---------------------------------------------------------------- image geometry

TEST_F(LayoutTest, ImageKeepsTheSpriteAspectCentredWhenAsked) {
    // A square sprite gets the largest square that fits the box, 200 x 200, centred on (500, 500).
    // Turning the box from 400 x 200 to 200 x 400 therefore leaves the drawn square where it was.
    Canvas& canvas = MakeCanvas();
    auto& rt = Box("Icon", canvas.transform(), {500, 500}, {400, 200});
    auto& image = rt.gameObject().AddComponent<Image>();
    image.sprite = Sprite{"pictures/wheel.png", {100, 100}};
    ExpectRect(image.DrawRect(), {300, 400, 400, 200});  // stretched unless asked
    image.preserveAspect = true;
    ExpectRect(image.DrawRect(), {400, 400, 200, 200});
    rt.sizeDelta = {200, 400};
    ExpectRect(image.DrawRect(), {400, 400, 200, 200});
    image.sprite.pixelSize = {0, 0};
    ExpectRect(image.DrawRect(), {400, 300, 200, 400});  // no size known, nothing to keep
}

TEST_F(LayoutTest, HorizontalFillGrowsFromTheLeftWithinRange) {
    Canvas& canvas = MakeCanvas();
    auto& rt = Element("Progress", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {100, 50}, {800, 40});
    auto& image = rt.gameObject().AddComponent<Image>();
    image.fillAmount = 0.25f;
    ExpectRect(image.FilledRect(), {100, 50, 800, 40});  // no fill method: whole
    image.fillMethod = FillMethod::Horizontal;
    ExpectRect(image.FilledRect(), {100, 50, 200, 40});
    image.fillAmount = 1.5f;
    ExpectRect(image.FilledRect(), {100, 50, 800, 40});
    image.fillAmount = -1;
    ExpectRect(image.FilledRect(), {100, 50, 0, 40});
}
}  // namespace
