// Pointer routing: taps reach the topmost interactable element and nothing else.
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_fixture.h"

namespace {
// Every test starts with one active dispatcher and one canvas. Elements are laid out in canvas
// units while the pointer moves in screen pixels, so At() supplies the position for a tap.
class EventSystemTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetScreen(540, 960);  // half the reference: pixels and canvas units differ
        // Created before any dispatcher a test adds, so it is the oldest, and the one Current()
        // returns while it stays active.
        events = &GameObject::Create("EventSystem").AddComponent<EventSystem>();
        canvas = &MakeCanvas();
    }

    // A button with an image, counting its clicks in `clicks`.
    Button& MakeButton(const char* name, Transform& parent, Vector2 center, Vector2 size, int& clicks) {
        auto& rt = Box(name, parent, center, size);
        auto& image = rt.gameObject().AddComponent<Image>();
        auto& button = rt.gameObject().AddComponent<Button>();
        button.targetGraphic = &image;
        // The counter is captured by reference, so the caller's variable has to outlive any tap
        // that can reach the button.
        button.onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }
    static Vector2 At(Component& c) { return c.GetComponent<RectTransform>()->ScreenCenter(); }
    static Image& Panel(const char* name, Transform& parent, Vector2 center, Vector2 size) {
        return Box(name, parent, center, size).gameObject().AddComponent<Image>();
    }

    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, TapOnAButtonClicksItOnce) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    const Vector2 p = At(button);
    EXPECT_NEAR(p.x, 270, 1e-3f);
    Press(p);
    EXPECT_EQ(clicks, 0) << "a click needs the release";
    EXPECT_EQ(events->PressedSelectable(), &button);
    Release(p);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->PressedSelectable(), nullptr);
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameStillClick) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    // Both edges arrive in one frame, so the press has to be handled before the release. In the
    // opposite order the release would find nothing pressed and the button would miss its click.
    PointerFrame(At(button), false, true, true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TapOnTheLabelClicksTheButtonItBelongsTo) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    auto& label = RectTransform::Create("Label", &button.transform());
    // Stretched over the whole button, the label covers its centre and, as a child, draws above
    // the image. Text is not selectable, so the button is found by climbing from the hit graphic
    // to its parents.
    label.FillParent();
    label.gameObject().AddComponent<Text>().text = "PLAY";
    EXPECT_EQ(EventSystem::TopmostAt(At(button)), label.GetComponent<Text>());
    Tap(At(button));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, NonInteractableButtonIgnoresTheTap) {
    int clicks = 0;
    Button& button = MakeButton("Locked", canvas->transform(), {540, 960}, {300, 120}, clicks);
    button.interactable = false;
    EXPECT_EQ(button.CurrentState(), SelectionState::Disabled);
    Tap(At(button));
    EXPECT_EQ(clicks, 0);
    // A direct delivery is refused as well.
    button.OnPointerClick();
    EXPECT_EQ(clicks, 0);
}

// The two buttons are siblings with the same centre, and Locked, created later, lies on top. Its
// image takes the hit, and the search for a button climbs parents only, so Under is never
// considered.
TEST_F(EventSystemTest, NonInteractableButtonDoesNotPassThePressToTheOneBelow) {
    int below = 0, locked = 0;
    Button& under = MakeButton("Under", canvas->transform(), {540, 960}, {600, 600}, below);
    MakeButton("Locked", canvas->transform(), {540, 960}, {300, 120}, locked).interactable = false;
    Tap(At(under));
    EXPECT_EQ(below, 0);
    EXPECT_EQ(locked, 0);
}

// A locked button inside a bigger one: by default the tap goes on to the bigger one; a button set
// to take taps while disabled keeps it and hears of it, but never as a click.
TEST_F(EventSystemTest, LockedButtonTakesTheTapOnlyWhenSetTo) {
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "takes taps when disabled" : "default");
        int outer = 0, inner = 0, refused = 0;
        Button& area = MakeButton("Area", canvas->transform(), {540, 960}, {800, 800}, outer);
        // Being a child of Area is what lets the tap move on: the search climbs from Locked's
        // image and, by default, skips the disabled button.
        Button& locked = MakeButton("Locked", area.transform(), {540, 960}, {300, 120}, inner);
        locked.interactable = false;
        locked.takesTapsWhenDisabled = takes;
        locked.onDisabledClick.AddListener([&refused] { ++refused; });
        Tap(At(locked));
        EXPECT_EQ(inner, 0);
        EXPECT_EQ(outer, takes ? 0 : 1);
        EXPECT_EQ(refused, takes ? 1 : 0);
        EXPECT_EQ(locked.CurrentState(), SelectionState::Disabled) << "it still looks locked";
        locked.gameObject().SetActive(false);
        Tap(At(area));
        EXPECT_EQ(refused, takes ? 1 : 0) << "a switched-off button hears nothing";
        // The listeners hold references to this round's counters, so the buttons are destroyed
        // before those go out of scope, and the next round starts with a bare canvas.
        Destroy(area.gameObject());
        Frames(1);
    }
}

TEST_F(EventSystemTest, OpaquePanelOverAButtonTakesTheTap) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    Image& panel = Panel("Popup", canvas->transform(), {540, 960}, {800, 800});
    panel.color = Color(0, 0, 0, 0);  // clear, and still in the way
    EXPECT_EQ(EventSystem::TopmostAt(At(button)), &panel);
    // Hits come back topmost first: the panel was added after the button, so it precedes the
    // button's image.
    const auto hits = EventSystem::RaycastAll(At(button));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], &panel);
    EXPECT_EQ(hits[1], button.GetComponent<Image>());
    Tap(At(button));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events->PressedSelectable(), nullptr);

    panel.raycastTarget = false;
    Tap(At(button));
    EXPECT_EQ(clicks, 1) << "a panel that takes no hits lets the tap through";
}

TEST_F(EventSystemTest, LaterSiblingsAndChildrenAreOnTop) {
    auto& back = Panel("Back", canvas->transform(), {540, 960}, {400, 400});
    // Box centres are measured from the parent's corner, so {200, 200} is the middle of the
    // 400-unit Back, and the child shares the canvas centre with the other two.
    auto& child = Panel("Child", back.transform(), {200, 200}, {100, 100});
    auto& front = Panel("Front", canvas->transform(), {540, 960}, {200, 200});
    const Vector2 centre = canvas->CanvasToScreen(Vector2(540, 960));
    EXPECT_EQ(EventSystem::TopmostAt(centre), &front);
    // Draw order is depth first, parent before children. Moving Front from last to first turns
    // Back, Child, Front into Front, Back, Child, which leaves Child on top.
    front.transform().SetAsFirstSibling();
    EXPECT_EQ(EventSystem::TopmostAt(centre), &child);
    EXPECT_EQ(canvas->GraphicsInDrawOrder(), (std::vector<Graphic*>{&front, &back, &child}));
}

TEST_F(EventSystemTest, HigherCanvasWinsWhateverTheCreationOrder) {
    int low = 0, high = 0;
    Canvas& overlay = MakeCanvas("Overlay", 10);
    Button& top = MakeButton("Top", overlay.transform(), {540, 960}, {300, 120}, high);
    MakeButton("Low", canvas->transform(), {540, 960}, {300, 120}, low);
    Tap(At(top));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    overlay.sortingOrder = -1;
    Tap(At(top));
    EXPECT_EQ(low, 1);
    overlay.gameObject().SetActive(false);
    // At -5 the main canvas sorts below the overlay's -1, so Low's second click shows that the
    // inactive overlay is left out altogether and not merely outranked.
    canvas->sortingOrder = -5;
    Tap(At(top));
    EXPECT_EQ(low, 2) << "a switched-off canvas takes nothing";
    EXPECT_EQ(high, 1);
}

// GraphicsInDrawOrder on the outer canvas stops at a nested one, whose graphics are ranked by its
// own sortingOrder: -1 puts Under below Panel, 1 puts it above.
TEST_F(EventSystemTest, NestedCanvasSortsOnItsOwn) {
    Image& panel = Panel("Panel", canvas->transform(), {540, 960}, {400, 400});
    auto& nested = GameObject::Create("Nested", &canvas->transform()).AddComponent<Canvas>();
    nested.sortingOrder = -1;
    Image& under = Panel("Under", nested.transform(), {540, 960}, {400, 400});
    const Vector2 centre = canvas->CanvasToScreen(Vector2(540, 960));
    EXPECT_EQ(canvas->GraphicsInDrawOrder(), (std::vector<Graphic*>{&panel}));
    EXPECT_EQ(EventSystem::RaycastAll(centre), (std::vector<Graphic*>{&panel, &under}))
        << "drawn later in the hierarchy, but on a lower canvas";
    nested.sortingOrder = 1;
    EXPECT_EQ(EventSystem::TopmostAt(centre), &under);
}

// The buttons span canvas x 120 to 420 and 660 to 960, so they do not overlap. A click needs press
// and release on the same button, and the one slid onto must not take over the press.
TEST_F(EventSystemTest, PressOnOneButtonAndReleaseOnAnotherClicksNeither) {
    int a = 0, b = 0;
    Button& left = MakeButton("Left", canvas->transform(), {270, 960}, {300, 120}, a);
    Button& right = MakeButton("Right", canvas->transform(), {810, 960}, {300, 120}, b);
    Press(At(left));
    Hold(At(right));
    EXPECT_FALSE(left.IsPressed()) << "slid off: shown released";
    EXPECT_EQ(left.CurrentState(), SelectionState::Normal);
    EXPECT_EQ(right.CurrentState(), SelectionState::Normal);
    Release(At(right));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST_F(EventSystemTest, SlidingOffAndBackStillClicks) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    Press(At(button));
    // Outside the button, which covers pixels 195 to 345 across and 450 to 510 vertically. The
    // press stays remembered while the pointer is away, so coming back shows Pressed again.
    Hold({5, 5});
    Hold(At(button));
    EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
    Release(At(button));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressOnEmptySpaceThenReleaseOnAButtonDoesNothing) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    Press({5, 5});
    EXPECT_EQ(events->PressedSelectable(), nullptr);
    Release(At(button));
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, VisualStateFollowsThePress) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    EXPECT_EQ(button.CurrentState(), SelectionState::Normal);
    EXPECT_EQ(button.TintColor(), button.normalColor);
    Press(At(button));
    EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
    EXPECT_EQ(button.TintColor(), button.pressedColor);
    Release(At(button));
    EXPECT_EQ(button.CurrentState(), SelectionState::Normal);
    button.interactable = false;
    EXPECT_EQ(button.TintColor(), button.disabledColor);
}

TEST_F(EventSystemTest, ButtonLockedWhileHeldDoesNotClick) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    Press(At(button));
    button.interactable = false;
    // This frame matters: the dispatcher sees the locked button and drops the press. Unlocking it
    // afterwards does not bring the press back, so the release clicks nothing.
    Hold(At(button));
    EXPECT_EQ(events->PressedSelectable(), nullptr);
    button.interactable = true;
    Release(At(button));
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, SwitchedOffButtonIsInvisibleToTheDispatcher) {
    int clicks = 0, below = 0;
    Button& under = MakeButton("Under", canvas->transform(), {540, 960}, {600, 600}, below);
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    const Vector2 p = At(button);

    button.gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::TopmostAt(p), under.GetComponent<Image>());
    Tap(p);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 1) << "what was under it gets the tap";

    button.gameObject().SetActive(true);
    under.gameObject().SetActive(false);
    Tap(p);
    EXPECT_EQ(clicks, 1);

    // Only the Button component goes off here; the object stays active. With Under switched off
    // too, SelectableAt finds nothing to receive the tap.
    button.SetEnabled(false);
    Tap(p);
    EXPECT_EQ(clicks, 1) << "a disabled Button component takes no clicks";
    EXPECT_EQ(EventSystem::SelectableAt(p), nullptr);
}

TEST_F(EventSystemTest, ButtonUnderASwitchedOffParentIsGone) {
    int clicks = 0;
    auto& screen = RectTransform::Create("Screen", &canvas->transform());
    screen.FillParent();
    Button& button = MakeButton("Play", screen.transform(), {540, 960}, {300, 120}, clicks);
    const Vector2 p = At(button);
    screen.gameObject().SetActive(false);
    EXPECT_TRUE(EventSystem::RaycastAll(p).empty());
    Tap(p);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, DisabledGraphicIsNotHitButItsChildrenAre) {
    Image& back = Panel("Back", canvas->transform(), {540, 960}, {400, 400});
    Image& child = Panel("Child", back.transform(), {200, 200}, {100, 100});
    const Vector2 centre = canvas->CanvasToScreen(Vector2(540, 960));
    // Disabling a component affects that graphic alone, while an inactive object takes its whole
    // subtree with it. Back's object stays active, so Child can still be hit once it is switched
    // on.
    back.SetEnabled(false);
    child.gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::TopmostAt(centre), nullptr);
    child.gameObject().SetActive(true);
    EXPECT_EQ(EventSystem::TopmostAt(centre), &child);
}

TEST_F(EventSystemTest, DestroyedWhileHeldIsForgotten) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    const Vector2 p = At(button);
    Press(p);
    // The position was saved first because button must not be touched from here on. The dispatcher
    // has to let go of its pressed pointer, or the next Hold would reach a destroyed object.
    Destroy(button.gameObject());
    Hold(p);
    Release(p);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events->PressedSelectable(), nullptr);
}

TEST_F(EventSystemTest, PointerOverInterfaceIsReported) {
    // The panel runs from canvas y 1680 to 1920, which is pixels 840 to 960 at half scale. So a
    // pointer at y 900 is over it and one at y 100 is not.
    Panel("Hud", canvas->transform(), {540, 1800}, {1080, 240});
    Input::State().pointerPosition = {270, 900};
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Input::State().pointerPosition = {270, 100};
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ToggleFlipsOnEachTap) {
    auto& rt = Box("Sound", canvas->transform(), {540, 960}, {100, 100});
    rt.gameObject().AddComponent<Image>();
    auto& toggle = rt.gameObject().AddComponent<Toggle>();
    // Once the toggle is on, the check mark covers the box's centre, so the second tap can land on
    // it and reach the toggle through its parent.
    auto& check = Panel("Check", rt.transform(), {50, 50}, {60, 60});
    toggle.graphic = &check;
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Frames(1);
    EXPECT_FALSE(check.Enabled()) << "off at start: no check mark";
    Tap(rt.ScreenCenter());
    Tap(rt.ScreenCenter());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Updates the check mark at once but skips onValueChanged, which is why seen still has two
    // entries.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check.Enabled());
    EXPECT_EQ(seen.size(), 2u);
}

// ---------------------------------------------------------------- one per game

TEST_F(EventSystemTest, ActiveCountCountsOnlySwitchedOnDispatchers) {
    EXPECT_EQ(EventSystem::ActiveCount(), 1);
    EXPECT_EQ(EventSystem::Current(), events);
    auto& second = GameObject::Create("Second").AddComponent<EventSystem>();
    auto& third = GameObject::Create("Third").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::ActiveCount(), 3);
    EXPECT_EQ(EventSystem::Current(), events) << "the oldest stays current";

    second.gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::ActiveCount(), 2);
    third.SetEnabled(false);
    EXPECT_EQ(EventSystem::ActiveCount(), 1);
    // Destruction lowers the count without waiting for a frame, and the switched-off dispatchers
    // are not promoted to Current. events must not be used after this.
    Destroy(events->gameObject());
    EXPECT_EQ(EventSystem::ActiveCount(), 0);
    EXPECT_EQ(EventSystem::Current(), nullptr);
    second.gameObject().SetActive(true);
    EXPECT_EQ(EventSystem::Current(), &second);
    Frames(1);
    EXPECT_EQ(EventSystem::ActiveCount(), 1);
}

TEST_F(EventSystemTest, NewcomerIsCountedBeforeItWakes) {
    // What a duplicate guard sees from its Awake while a scene is being built.
    struct Guard : Component {
        int seen = 0;
        void Awake() override { seen = EventSystem::ActiveCount(); }
    };
    // The batch holds back Awake until EndBatch. By then both components are attached, so Guard
    // sees the fixture's dispatcher plus the new one, 2, even though it was added before the
    // EventSystem.
    Engine::Get().BeginBatch();
    auto& obj = GameObject::Create("EventSystem");
    auto& guard = obj.AddComponent<Guard>();
    obj.AddComponent<EventSystem>();
    Engine::Get().EndBatch();
    EXPECT_EQ(guard.seen, 2);
}

TEST_F(EventSystemTest, DuplicateDispatcherDoesNotDoubleTheClicks) {
    // Both dispatchers are active during the tap; just one may act on it, or the click would be
    // counted twice.
    GameObject::Create("Duplicate").AddComponent<EventSystem>();
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    Tap(At(button));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, DispatcherSwitchedOffMidPressReleasesTheButton) {
    int clicks = 0;
    Button& button = MakeButton("Play", canvas->transform(), {540, 960}, {300, 120}, clicks);
    Press(At(button));
    // Switching off clears the press and the button's look straight away, with no frame in
    // between. The release then has no active dispatcher to handle it.
    events->gameObject().SetActive(false);
    EXPECT_EQ(button.CurrentState(), SelectionState::Normal);
    Release(At(button));
    EXPECT_EQ(clicks, 0);
}
}  // namespace
