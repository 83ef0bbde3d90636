// Slider values: clamped, rounded when asked, changed by dragging along the track.
#include <vector>

#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_fixture.h"

namespace {
// Drives one slider, built in code with a track, fill and handle, through pointer frames and
// direct calls, and checks its value, its child rects and its change events. SetUp gives a range
// of 0 to 10 over a track 400 pixels wide, so 40 pixels are worth one unit. Press, Hold and
// Release each run one frame, in which the pointer reaches the slider. A listener records the
// notified values in seen, so a test can tell a silent change from a reported one.
class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetScreen(540, 960);
        GameObject::Create("EventSystem").AddComponent<EventSystem>();
        Canvas& canvas = MakeCanvas();
        // Track from x = 140 to 940 canvas units: 70..470 pixels.
        auto& rt = Element("Volume", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {140, 900}, {800, 60});
        rt.gameObject().AddComponent<Image>();
        slider = &rt.gameObject().AddComponent<Slider>();
        slider->minValue = 0;
        slider->maxValue = 10;
        auto& fill = RectTransform::Create("Fill", &rt.transform());
        fill.FillParent();
        fill.gameObject().AddComponent<Image>();
        // The handle's anchors meet in x, where the slider moves them, and span the track in y. At
        // scale 0.5 the knob is 20 pixels wide.
        auto& handle = Element("Handle", rt.transform(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 20});
        handle.gameObject().AddComponent<Image>();
        slider->fillRect = &fill;
        slider->handleRect = &handle;
        slider->onValueChanged.AddListener([this](float v) { seen.push_back(v); });
        Frames(1);
    }
    // The pixel at fraction t of the track, on its centre line.
    static Vector2 Track(float t) { return {70 + 400 * t, 465}; }

    Slider* slider = nullptr;
    std::vector<float> seen;
};

// The point at 530 pixels is (530 - 70) / 400 = 1.15 of the track and is clamped to 1. The next
// hold is clamped to the same 10, so it adds no event.
TEST_F(SliderTest, DraggingSetsTheValueWithinRangeAndRaisesTheEvent) {
    Press(Track(0.5f));
    EXPECT_FLOAT_EQ(slider->Value(), 5);
    Hold(Track(0.75f));
    EXPECT_FLOAT_EQ(slider->Value(), 7.5f);
    Hold({530, 900});  // far past the right end, off the slider
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    Hold({535, 10});
    Release(Track(-0.5f));  // the release position counts too
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    EXPECT_EQ(seen, (std::vector<float>{5, 7.5f, 10, 0})) << "one event per change, none while pinned";

    Hold(Track(0.5f));  // moving without a press does nothing
    EXPECT_FLOAT_EQ(slider->Value(), 0);
}

TEST_F(SliderTest, PressOnTheHandleDragsToo) {
    slider->SetValueWithoutNotify(2);
    const Vector2 onHandle = slider->handleRect->ScreenCenter();
    EXPECT_EQ(EventSystem::TopmostAt(onHandle), slider->handleRect->GetComponent<Image>());
    Press(onHandle);
    Hold(Track(0.9f));
    EXPECT_FLOAT_EQ(slider->Value(), 9);
    Release(Track(0.9f));
}

// A press 7 pixels off centre is still on the knob, which reaches 10 to each side. The slider
// keeps that distance during the drag: 40 pixels add 1 to the 2, where jumping to the pointer
// would give 3.175.
TEST_F(SliderTest, APressOnTheKnobOffItsCentreChangesNothingUntilDragged) {
    slider->SetValueWithoutNotify(2);
    const Vector2 onHandle = slider->handleRect->ScreenCenter() + Vector2(7, 0);
    Press(onHandle);
    EXPECT_FLOAT_EQ(slider->Value(), 2);
    Release(onHandle);
    EXPECT_FLOAT_EQ(slider->Value(), 2) << "a tap on the knob leaves it";
    EXPECT_TRUE(seen.empty());
    Press(onHandle);
    Hold(onHandle + Vector2(40, 0));  // 40 pixels of a 400-pixel track
    EXPECT_NEAR(slider->Value(), 3, 1e-4f) << "the knob moves by the drag, not to the pointer";
    Release(onHandle + Vector2(40, 0));
}

// The slider follows only a drag whose press landed on it; 1.2 is 80 pixels past the track's end.
TEST_F(SliderTest, DragThatStartsOffTheSliderLeavesItAlone) {
    Press(Track(1.2f));
    Hold(Track(0.5f));
    Release(Track(0.5f));
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(SliderTest, NonInteractableSliderDoesNotMove) {
    slider->interactable = false;
    Press(Track(0.5f));
    Hold(Track(0.8f));
    Release(Track(0.8f));
    EXPECT_FLOAT_EQ(slider->Value(), 0);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMin.x, 0);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMax.x, 0.25f);
    EXPECT_NEAR(slider->handleRect->Center().x, 340, 1e-3f);
    EXPECT_NEAR(slider->fillRect->GetRect().width, 200, 1e-3f);
}

// A change is judged after clamping: 12 becomes 10 and is reported, then 10 is no change.
TEST_F(SliderTest, SetValueClampsAndNotifiesOnlyOnChange) {
    slider->SetValue(12);
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    slider->SetValue(10);
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    EXPECT_EQ(seen, (std::vector<float>{10, 0}));
    slider->SetValueWithoutNotify(4);
    EXPECT_FLOAT_EQ(slider->Value(), 4);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.4f);
    EXPECT_EQ(seen.size(), 2u);
    slider->SetNormalizedValue(0.3f);
    EXPECT_FLOAT_EQ(slider->Value(), 3);
}

// Rounding comes before the comparison, so 0.64 and 0.62 of the track both give 6 and raise one
// event.
TEST_F(SliderTest, WholeNumbersRoundEveryValue) {
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 3);
    Press(Track(0.66f));
    EXPECT_FLOAT_EQ(slider->Value(), 7);
    Hold(Track(0.64f));  // 6.4 still rounds to 6
    Hold(Track(0.62f));
    Release(Track(0.62f));
    EXPECT_EQ(seen, (std::vector<float>{3, 7, 6}));
}

// Normalizing would divide by a zero range, so the fraction is 0.
TEST_F(SliderTest, EmptyRangeHoldsItsOneValue) {
    slider->minValue = slider->maxValue = 5;
    slider->SetValue(8);
    EXPECT_FLOAT_EQ(slider->Value(), 5);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0);
}

TEST_F(SliderTest, TrackRectSetsTheSpanWhenGiven) {
    auto& area = RectTransform::Create("SlideArea", &slider->transform());
    area.FillParent();
    area.sizeDelta = {-400, 0};  // inset 200 each side: 340..740 canvas, 170..370 pixels
    slider->trackRect = &area;
    Press({270, 465});
    EXPECT_FLOAT_EQ(slider->Value(), 5);
    // 10 pixels into a span of 200 is 0.05 of the range.
    Hold({180, 465});
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    Release({180, 465});
}
}  // namespace
