// Device events through the input backend into the engine's Input state, one frame at a time
// as the window loop runs them: events, BeforeFrame, the frame reads, EndFrame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/app/sdl_input.h"
#include "platform/engine/input.h"

namespace {
// The time handed to BeforeFrame, so sixty calls of Run make one second of dragging whatever the
// real clock says.
constexpr float Frame = 1.0f / 60;

// The coordinates are SDL's: window units counted from the top left. The zeroed event leaves its
// source as an ordinary mouse, not the touch screen's emulated one.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL reports the position and the movement separately, so the caller keeps them in step: going
// from x 100 to 130 passes 30 as xrel.
SDL_Event MouseMotion(int x, int y, int xrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    return e;
}
// SDL gives finger positions and movement as fractions of the window, 0 to 1 with y downwards, not
// as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    return e;
}
SDL_Event KeyEvent(bool down, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event PadButton(bool down, Uint8 button) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}
// The deflection runs from -1 to 1. Full left becomes -32767, which fits the 16-bit axis value;
// anything beyond that range would not.
SDL_Event Stick(float deflection) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = static_cast<Sint16>(deflection * 32767);
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The input state is global and shared by the tests, so each starts from an empty one.
        // With window and drawable both 540 by 960, one window unit is one pixel.
        Input::State() = InputState{};
        input.SetScreen(540, 960, 540, 960);
    }
    void TearDown() override { Input::State() = InputState{}; }

    // What the game reads in one frame, after these events.
    struct Seen {
        // A copy of the values, since those that belong to a single frame are gone once EndFrame
        // has run.
        bool held, pressed, released;
        Vector2 position;
        float mouseX;
    };
    // The order matters: events first, then BeforeFrame turns them into the pointer state, then
    // the copy is taken, and EndFrame comes last. Read after EndFrame, a press or a movement would
    // be missing. With no events it is a quiet frame in which held input carries on.
    Seen Run(std::initializer_list<SDL_Event> events = {}) {
        for (const SDL_Event& e : events) input.Handle(e);
        input.BeforeFrame(Frame);
        const InputState& s = Input::State();
        Seen seen{s.pointerHeld, s.pointerPressedThisFrame, s.pointerReleasedThisFrame, s.pointerPosition, s.mouseX};
        Input::EndFrame();
        return seen;
    }

    SdlInput input;
};
}  // namespace

TEST_F(SdlInputTest, TheLeftMouseButtonIsThePrimaryPointerWithTheOriginBottomLeft) {
    // SDL's y of 200 from the top is 960 - 200 = 760 from the bottom.
    Seen f = Run({MouseMotion(100, 200, 5)});
    EXPECT_FALSE(f.held);
    EXPECT_EQ(f.position, Vector2(100, 760));

    f = Run({MouseButton(true, 100, 200)});
    EXPECT_TRUE(f.held && f.pressed && !f.released);
    EXPECT_EQ(f.position, Vector2(100, 760));

    // The movements of one frame add up, 30 - 10 = 20 pixels, and mouseX is a tenth of the pixels:
    // 2.0. The position is that of the last event.
    f = Run({MouseMotion(130, 200, 30), MouseMotion(120, 210, -10)});
    EXPECT_TRUE(f.held && !f.pressed);
    EXPECT_FLOAT_EQ(f.mouseX, 2.0f) << "twenty pixels to the right this frame";
    EXPECT_EQ(f.position, Vector2(120, 750));

    f = Run();
    EXPECT_TRUE(f.held);
    EXPECT_EQ(f.mouseX, 0) << "movement is per frame";

    f = Run({MouseButton(true, 120, 210, SDL_BUTTON_RIGHT), MouseButton(false, 120, 210, SDL_BUTTON_RIGHT)});
    EXPECT_TRUE(f.held && !f.pressed && !f.released) << "other buttons are not the pointer";

    f = Run({MouseButton(false, 125, 210)});
    EXPECT_TRUE(!f.held && f.released);
    EXPECT_EQ(f.position, Vector2(125, 750));
}

TEST_F(SdlInputTest, AClickWithinOneFrameIsBothPressedAndReleased) {
    // Both edges have to survive into the same frame although the button is already up when the
    // frame is read; otherwise a quick click would be lost.
    const Seen f = Run({MouseButton(true, 10, 10), MouseButton(false, 10, 10)});
    EXPECT_TRUE(f.pressed && f.released && !f.held);
}

TEST_F(SdlInputTest, OnHiDpiScreensWindowUnitsAreScaledToDrawablePixels) {
    input.SetScreen(540, 960, 1080, 1920);
    EXPECT_EQ(Input::ScreenWidth(), 1080);
    EXPECT_EQ(Input::ScreenHeight(), 1920);
    // The factor is 1080 / 540 = 2. It is applied before y is flipped: 1920 - 2 * 200 = 1520.
    Seen f = Run({MouseButton(true, 100, 200)});
    EXPECT_EQ(f.position, Vector2(200, 1520));
    f = Run({MouseMotion(110, 200, 10)});
    EXPECT_FLOAT_EQ(f.mouseX, 2.0f) << "ten window units are twenty pixels";
    EXPECT_EQ(f.position, Vector2(220, 1520));
}

TEST_F(SdlInputTest, TheFirstFingerIsThePrimaryPointer) {
    // 0.25 of 540 is 135, and 0.75 down a height of 960 leaves 240 from the bottom.
    Seen f = Run({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)});
    EXPECT_TRUE(f.held && f.pressed);
    EXPECT_EQ(f.position, Vector2(135, 240));

    // Finger 8 goes down and moves while 7 leads, and neither shows. Finger 7 moves 0.1 * 540 = 54
    // pixels, which is 5.4, and ends at 0.35 * 540 = 189.
    f = Run({Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f), Finger(SDL_FINGERMOTION, 8, 0.95f, 0.1f, 0.05f),
             Finger(SDL_FINGERMOTION, 7, 0.35f, 0.75f, 0.1f)});
    EXPECT_FLOAT_EQ(f.mouseX, 5.4f) << "a tenth of the width, 54 pixels, from the first finger only";
    EXPECT_EQ(f.position.x, 189);

    SDL_Event fromTouch = MouseButton(false, 0, 0);
    // Without this mark the event would be a plain release of the left button, the very thing that
    // lets go of the pointer.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    f = Run({fromTouch, Finger(SDL_FINGERUP, 8, 0.95f, 0.1f)});
    EXPECT_TRUE(f.held) << "the mouse events a touch screen adds, and other fingers, do not let go";

    f = Run({Finger(SDL_FINGERUP, 7, 0.35f, 0.75f)});
    EXPECT_TRUE(!f.held && f.released);
    f = Run({Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f)});
    EXPECT_TRUE(f.pressed) << "once the first finger is up, the next one leads";
}

TEST_F(SdlInputTest, KeysArePassedThroughOncePerPress) {
    Run({KeyEvent(true, SDLK_SPACE), KeyEvent(true, SDLK_m)});
    // Handled directly, without Run, because Run ends the frame and would wipe the key edges
    // before they are read. The frame above has already used up the first press, so a true result
    // here could come only from the repeat.
    input.Handle(KeyEvent(true, SDLK_SPACE, true));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space)) << "a held key's repeats are not presses";
    EXPECT_TRUE(Input::GetKey(Key::Space));
    input.Handle(KeyEvent(false, SDLK_SPACE));
    input.Handle(KeyEvent(true, SDLK_F11));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::M));
    EXPECT_TRUE(Input::GetKeyDown(Key::F11));
}

namespace {
// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The start event alone must keep the drag going until the stop event arrives.
struct DragCase {
    std::string name;
    SDL_Event start, stop;
    float direction;  // full deflection, signed
};
class SdlInputDragTest : public SdlInputTest, public ::testing::WithParamInterface<DragCase> {};

}  // namespace

TEST_P(SdlInputDragTest, HoldsThePointerAndDragsAtASteadyRate) {
    const DragCase& c = GetParam();
    Seen f = Run({c.start});
    EXPECT_TRUE(f.held && f.pressed);
    // The frame of the press already drags and is counted, so the 59 quiet frames below make it
    // sixty. Each moves 900 / 60 = 15 pixels, 1.5 in mouseX, and 60 * 1.5 = 90 at full deflection.
    float total = f.mouseX;
    for (int i = 1; i < 60; ++i) {
        f = Run();
        EXPECT_TRUE(f.held && !f.pressed);
        total += f.mouseX;
    }
    // A second of holding: 900 pixels of drag on the 540 pixel screen.
    EXPECT_NEAR(total, c.direction * 90.0f, 1e-3f);
    EXPECT_EQ(f.position.y, 480) << "held at the middle of the screen";
    f = Run({c.stop});
    EXPECT_TRUE(!f.held && f.released);
    EXPECT_EQ(Run().mouseX, 0);
}

// The stick does not map straight through: -0.6 is expected to drag at half rate and -0.1 to count
// as let go. A dead zone of 0.2 with the rest stretched to full range fits both, as (0.6 - 0.2) /
// (1 - 0.2) = 0.5.
INSTANTIATE_TEST_SUITE_P(Devices, SdlInputDragTest,
                         ::testing::Values(DragCase{"RightArrow", KeyEvent(true, SDLK_RIGHT), KeyEvent(false, SDLK_RIGHT),
                                                    1},
                                           DragCase{"LeftArrow", KeyEvent(true, SDLK_LEFT), KeyEvent(false, SDLK_LEFT), -1},
                                           DragCase{"D", KeyEvent(true, SDLK_d), KeyEvent(false, SDLK_d), 1},
                                           DragCase{"A", KeyEvent(true, SDLK_a), KeyEvent(false, SDLK_a), -1},
                                           DragCase{"DpadLeft", PadButton(true, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                                                    PadButton(false, SDL_CONTROLLER_BUTTON_DPAD_LEFT), -1},
                                           DragCase{"StickRight", Stick(1), Stick(0), 1},
                                           DragCase{"StickHalfLeft", Stick(-0.6f), Stick(-0.1f), -0.5f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SdlInputTest, TheDragRateFollowsTheScreenWidth) {
    input.SetScreen(1080, 1920, 1080, 1920);
    // Twice the width gives twice the rate, 1800 pixels a second instead of 900: 30 in this frame,
    // or 3.0 in mouseX.
    const Seen f = Run({KeyEvent(true, SDLK_RIGHT)});
    EXPECT_NEAR(f.mouseX, 0.1f * 1800.0f / 60, 1e-4f) << "the game divides by the width: the same steering";
}

TEST_F(SdlInputTest, OpposedKeysCancelAndTheMouseKeepsThePointer) {
    Seen f = Run({KeyEvent(true, SDLK_LEFT), KeyEvent(true, SDLK_d)});
    EXPECT_FALSE(f.held);
    // Letting go of Left leaves D alone, which would start a drag, but the mouse press of the same
    // frame comes first.
    f = Run({MouseButton(true, 50, 50), KeyEvent(false, SDLK_LEFT)});
    EXPECT_TRUE(f.pressed);
    EXPECT_EQ(f.mouseX, 0) << "while the mouse holds the pointer the keys do not drag it";
    f = Run({MouseButton(false, 50, 50)});
    EXPECT_TRUE(f.released);
    // The keys take over one frame after the mouse lets go, so the game sees a release and then a
    // new press, never both merged into one.
    f = Run();
    EXPECT_TRUE(f.pressed) << "D is still down: the keys take the pointer once it is free";
    EXPECT_GT(f.mouseX, 0);
}

TEST_F(SdlInputTest, EnterAndThePadsATapTheMainButton) {
    std::optional<Vector2> button = Vector2(300, 400);
    // The callback reads the local variable by reference, so the test can move or remove the
    // button later without setting it again.
    input.mainButtonPoint = [&] { return button; };
    for (const SDL_Event& e : {KeyEvent(true, SDLK_RETURN), PadButton(true, SDL_CONTROLLER_BUTTON_A)}) {
        // Passed to Handle alone so that the key's edge can be read before the Run below ends the
        // frame. That Run then turns the press into a tap.
        input.Handle(e);
        if (e.type == SDL_KEYDOWN) {
            EXPECT_TRUE(Input::GetKeyDown(Key::Return)) << "the key itself is seen too";
        }
        Seen f = Run();
        EXPECT_TRUE(f.held && f.pressed);
        EXPECT_EQ(f.position, Vector2(300, 400));
        // A tap is a press in one frame and a release in the next, at the same point. Both
        // devices' up events are sent in either round, so one of them belongs to something that
        // was not down.
        f = Run({KeyEvent(false, SDLK_RETURN), PadButton(false, SDL_CONTROLLER_BUTTON_A)});
        EXPECT_TRUE(!f.held && f.released);
        EXPECT_EQ(f.position, Vector2(300, 400));
    }

    button.reset();
    EXPECT_FALSE(Run({KeyEvent(true, SDLK_RETURN)}).pressed) << "no main button shown: nothing to tap";
    button = Vector2(1, 1);
    Run({MouseButton(true, 5, 5)});
    // Return is still down from the check above, so the keypad's Enter supplies the new press. The
    // frame after it is the one examined, because a tap would let go of the pointer there.
    Seen f = Run({KeyEvent(true, SDLK_KP_ENTER)});
    f = Run();
    EXPECT_TRUE(f.held && !f.released) << "no tap while the mouse holds the pointer";
}

// Esc and the pad's Start are the same key to the game (it pauses a race), never a tap.
TEST_F(SdlInputTest, ThePadsStartIsEscape) {
    // A main button is on offer throughout, so a press seen below would mean that Escape or Start
    // had tapped it.
    std::optional<Vector2> button = Vector2(300, 400);
    input.mainButtonPoint = [&] { return button; };
    for (const SDL_Event& e : {KeyEvent(true, SDLK_ESCAPE), PadButton(true, SDL_CONTROLLER_BUTTON_START)}) {
        input.Handle(e);
        EXPECT_TRUE(Input::GetKeyDown(Key::Escape) && Input::GetKey(Key::Escape));
        EXPECT_FALSE(Run().pressed);
        EXPECT_TRUE(Input::GetKey(Key::Escape)) << "held until let go";
        input.Handle(e.type == SDL_KEYDOWN ? KeyEvent(false, SDLK_ESCAPE) : PadButton(false, SDL_CONTROLLER_BUTTON_START));
        EXPECT_TRUE(Input::GetKeyUp(Key::Escape) && !Input::GetKey(Key::Escape));
        // Ends the frame with the key up in it, so the next device starts without a leftover edge.
        Run();
    }
}

TEST_F(SdlInputTest, ReleaseAllLetsGoOfThePointerAndTheKeys) {
    Run({KeyEvent(true, SDLK_RIGHT), KeyEvent(true, SDLK_SPACE)});
    // The keys change at once, while the pointer's release shows in the next frame that runs.
    input.ReleaseAll();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    Seen f = Run();
    EXPECT_TRUE(!f.held && f.released);
    EXPECT_EQ(f.mouseX, 0);
    // The real key up can still arrive after ReleaseAll. It must not bring back the pointer or
    // count as a second press.
    f = Run({KeyEvent(false, SDLK_RIGHT)});
    EXPECT_FALSE(f.held || f.pressed) << "the key up of a key let go of is harmless";
}
