#include "platform/app/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "platform/app/app_window.h"
#include "platform/app/sdl_input.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"

namespace {
constexpr int DefaultFrameRate = 60;
constexpr double GuardAboveRefresh = 1.15;
}  // namespace

WindowLoop::WindowLoop(AppWindow& window, SdlInput& input) : _window(window), _input(input) {}

void WindowLoop::Run() {
    while (Step()) {
    }
}

void WindowLoop::Resized() {
    const AppWindow::Size win = _window.WindowSize(), px = _window.DrawableSize();
    _input.SetScreen(win.width, win.height, px.width, px.height);
    if (onResize) onResize(px.width, px.height);
}

void WindowLoop::UpdatePause() {
    const bool paused = pauseOnFocusLoss && (!_focused || _minimised);
    if (paused == _paused) return;
    _paused = paused;
    // Releases would be missed while away: let go of everything now.
    if (paused) _input.ReleaseAll();
    // Back from a pause the frame time starts again from now, not from when it began.
    _started = false;
    if (onPause) onPause(paused);
    // No frame runs while away, so draw once more: what the pause put up (an overlay) is seen
    // by a player who glances at the window, not only once it is back.
    if (paused && redraw) {
        redraw();
        _window.Swap();
    }
}

void WindowLoop::HandleWindowEvent(int event) {
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: _focused = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: _focused = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: _minimised = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: _minimised = false; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: Resized(); break;
        case SDL_WINDOWEVENT_EXPOSED:
            // Paused, nothing else draws; keep the last frame on screen.
            if (_paused && redraw) {
                redraw();
                _window.Swap();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE: _quit = true; break;
        default: break;
    }
    UpdatePause();
}

bool WindowLoop::Step() {
    if (!_started && !_paused) Resized();  // the first turn, and after a pause: sizes may have changed
    SDL_Event e;
    // While paused, sleep in the event queue instead of spinning.
    bool have = _paused ? SDL_WaitEventTimeout(&e, 100) != 0 : SDL_PollEvent(&e) != 0;
    while (have) {
        if (e.type == SDL_QUIT) {
            _quit = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.windowID == _window.Id()) HandleWindowEvent(e.window.event);
        } else {
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                _window.SetFullscreen(!_window.Fullscreen());
            _input.Handle(e);
        }
        have = SDL_PollEvent(&e) != 0;
    }
    if (_quit || Application::QuitRequested()) return false;
    if (_paused) return true;

    const Clock::time_point now = Clock::now();
    const float frameTime = _started ? std::chrono::duration<float>(now - _last).count() : 1.0f / DefaultFrameRate;
    _started = true;
    _last = now;
    if (beforeFrame) beforeFrame();
    _input.BeforeFrame(frameTime);
    Engine::Get().Frame(frameInput ? frameInput(frameTime) : frameTime);
    Input::EndFrame();
    if (afterFrame) afterFrame();
    _window.Swap();
    if (paced) Pace(now);
    return !Application::QuitRequested();
}

void WindowLoop::Pace(Clock::time_point frameStart) {
    const int target = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : DefaultFrameRate;
    double fps = target;
    if (_window.Sync() != AppWindow::SwapSync::None && !_minimised) {
        // The swap waits for the screen. Some drivers accept a swap interval and ignore it, so
        // hold frames a little above the screen's rate too: where the swap does wait, this never sleeps.
        fps = std::max(target, _window.RefreshRate()) * GuardAboveRefresh;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    std::this_thread::sleep_until(frameStart + period);
}
