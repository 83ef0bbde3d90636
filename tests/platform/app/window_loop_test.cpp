// The window and its loop on SDL's offscreen driver: a real GL context with no display. Focus
// and size changes are pushed as the window system would send them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/app_window.h"
#include "platform/app/display_error.h"
#include "platform/app/sdl_input.h"
#include "platform/app/window_loop.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"

namespace {
// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // The old value is copied before the change, since the pointer from getenv may not stay valid
    // after it. An unset variable is saved as nullopt, which keeps it apart from an empty one, and
    // a null value here unsets the variable.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Undone in reverse so that a name set twice ends at its first value: going from x to y to z
    // saves x and y, and putting back y and then x leaves x.
    ~EnvGuard() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

class WindowLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Engine, Application and Input keep global state that outlives a test, so it is cleared
        // both here and in TearDown.
        Engine::Reset();
        Application::ResetForTests();
        Input::State() = InputState{};
        // SDL reads this variable to choose its video driver; a value from the surrounding
        // environment could work against the offscreen setting below.
        env.Set("SDL_VIDEODRIVER", nullptr);
        AppWindow::Settings s;
        s.offscreen = true;
        s.width = 300;
        s.height = 500;
        // Only a DisplayError turns into a skip; any other exception still fails the test. The
        // skip returns before the loop is made, so TearDown must cope with null pointers, which
        // reset does.
        try {
            window = AppWindow::Open(s);
        } catch (const DisplayError& e) {
            GTEST_SKIP() << "no offscreen GL context here: " << e.what();
        }
        loop = std::make_unique<WindowLoop>(*window, input);
        loop->onPause = [this](bool p) { pauses.push_back(p); };
        loop->onResize = [this](int w, int h) { sizes.push_back({w, h}); };
    }
    void TearDown() override {
        // The loop was built on the window, so it goes first.
        loop.reset();
        window.reset();
        Engine::Reset();
        Application::ResetForTests();
        Input::State() = InputState{};
    }
    // SDL_PushEvent copies the event into its queue, so the local one may end here. The event is
    // dealt with in the next Step, not at once. The two numbers carry the new size for a size
    // change and stay 0 otherwise.
    void PushWindowEvent(Uint8 what, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = window->Id();
        e.window.data1 = a;
        e.window.data2 = b;
        SDL_PushEvent(&e);
    }
    // Goes up by one for each Step that runs a frame, which shows whether the loop held the game
    // back.
    static int FrameCount() { return Engine::Get().frameCount(); }

    EnvGuard env;
    std::unique_ptr<AppWindow> window;
    SdlInput input;
    std::unique_ptr<WindowLoop> loop;
    std::vector<bool> pauses;
    std::vector<std::pair<int, int>> sizes;
};
}  // namespace

TEST_F(WindowLoopTest, TheDrawableSizeIsTheGamesScreen) {
    EXPECT_FALSE(window->Fullscreen());
    EXPECT_EQ(window->DrawableSize().width, 300);
    EXPECT_EQ(window->DrawableSize().height, 500);
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(FrameCount(), 1);
    EXPECT_EQ(Input::ScreenWidth(), 300);
    EXPECT_EQ(Input::ScreenHeight(), 500);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{300, 500}})) << "the renderer hears the first size";

    // Both lines are needed: the first changes the real size of the window, the second makes sure
    // the loop hears of it. Only the last reported size is checked, so an extra report from SDL
    // does no harm.
    SDL_SetWindowSize(window->Handle(), 400, 240);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 240);
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(sizes.back(), (std::pair<int, int>{400, 240}));
    EXPECT_EQ(Input::ScreenWidth(), 400);
}

TEST_F(WindowLoopTest, LosingFocusOrMinimisingStopsTheGameUntilItComesBack) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&press);
    ASSERT_TRUE(loop->Step());
    EXPECT_TRUE(Input::GetMouseButton(0));
    const double time = Engine::Get().time();

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Step returns true while paused, as the loop is still alive. The second call shows that
    // staying away neither runs a frame nor reports the pause again.
    ASSERT_TRUE(loop->Step());
    ASSERT_TRUE(loop->Step());
    EXPECT_TRUE(loop->Paused());
    EXPECT_EQ(FrameCount(), 1);
    EXPECT_EQ(Engine::Get().time(), time) << "game time stands still";
    EXPECT_EQ(pauses, std::vector<bool>{true});

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(loop->Step());
    EXPECT_FALSE(loop->Paused());
    EXPECT_EQ(FrameCount(), 2);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a button held when focus went is let go";
    EXPECT_LE(Engine::Get().time() - time, 0.1) << "the pause is not one long frame";

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(loop->Step());
    EXPECT_TRUE(loop->Paused());
    // Restoring the window is enough to resume; no focus event is sent here.
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(FrameCount(), 3);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
}

// Away, no frame runs; what the pause put up must still reach the screen, so the loop draws
// once after telling the game, and again only when the window system asks.
TEST_F(WindowLoopTest, APauseIsDrawnOnceAfterTheGameHearsOfIt) {
    std::vector<std::string> calls;
    // Replaces the fixture's callback, so that pauses and redraws land in one list and their order
    // can be compared.
    loop->onPause = [&](bool p) { calls.push_back(p ? "pause" : "resume"); };
    loop->redraw = [&] { calls.push_back("redraw"); };
    // An ordinary frame must not call redraw: the list checked below begins with the pause.
    ASSERT_TRUE(loop->Step());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(loop->Step());
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "redraw"}));
    // The one request to repaint while away accounts for the second redraw. Coming back adds none,
    // since a normal frame runs then.
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(loop->Step());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "redraw", "redraw", "resume"}));
    EXPECT_EQ(FrameCount(), 2);
}

TEST_F(WindowLoopTest, WithoutPauseOnFocusLossTheGameRunsOn) {
    // Read by the loop when the focus event arrives, so it can still be changed after the loop was
    // made.
    loop->pauseOnFocusLoss = false;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(loop->Step());
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(FrameCount(), 2);
    EXPECT_TRUE(pauses.empty());
}

TEST_F(WindowLoopTest, EndsOnCloseOrWhenTheGameQuits) {
    ASSERT_TRUE(loop->Step());
    Application::Quit();
    EXPECT_FALSE(loop->Step());
    // Clears the request to quit; with it still set, the second false would say nothing about the
    // close event.
    Application::ResetForTests();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop->Step());
}

TEST(AppWindow, WithNoDisplayOpeningSaysSo) {
    // Puts all three variables back when the test ends, even if the expectation fails, so later
    // tests find the display they had.
    EnvGuard env;
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    EXPECT_THROW(AppWindow::Open(AppWindow::Settings{}), DisplayError);
}
