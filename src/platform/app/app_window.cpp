#include "platform/app/app_window.h"

// epoxy before any SDL header, so its GL declarations are the only ones.
#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/app/display_error.h"

namespace {
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

void AskForCoreContext(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// A portrait window taller than the screen would open with its bottom cut off: shrink it,
// keeping its shape.
void FitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const float room = 0.92f;  // leave the window's frame and title bar on screen
    const float scale = std::min({1.0f, room * static_cast<float>(usable.w) / static_cast<float>(w),
                                  room * static_cast<float>(usable.h) / static_cast<float>(h)});
    w = static_cast<int>(static_cast<float>(w) * scale);
    h = static_cast<int>(static_cast<float>(h) * scale);
}
}  // namespace

std::unique_ptr<AppWindow> AppWindow::Open(const Settings& s) {
    const bool driverChosen = Set("SDL_VIDEODRIVER");
    if (s.offscreen) {
        // Chosen outright: without it SDL first tries X11 and Wayland and complains about both.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else if (!driverChosen) {
        const bool x11 = Set("DISPLAY"), wayland = Set("WAYLAND_DISPLAY");
        if (!x11 && !wayland) throw DisplayError("neither DISPLAY nor WAYLAND_DISPLAY is set");
        // With only one of them, ask for that one: probing the other only prints complaints.
        if (x11 != wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        std::string why = SDL_GetError();
        if (display && !driverChosen) why += std::string(" on DISPLAY ") + display;
        throw DisplayError(why);
    }
    std::unique_ptr<AppWindow> win(new AppWindow());
    win->_offscreen = s.offscreen;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL falls back to drivers with no screen when it finds none; a player would see nothing.
    if (!s.offscreen && !driverChosen && (driver == "offscreen" || driver == "dummy"))
        throw DisplayError("no X11 or Wayland display could be opened");

    int w = s.width, h = s.height;
    if (!s.offscreen && !s.fullscreen) FitToDisplay(w, h);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    for (int samples : {s.samples, 0}) {
        AskForCoreContext(samples);
        win->_window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (win->_window) win->_context = SDL_GL_CreateContext(win->_window);
        if (win->_context || samples == 0) break;
        // Multisampling refused: try again without it.
        if (win->_window) SDL_DestroyWindow(win->_window);
        win->_window = nullptr;
    }
    if (!win->_window) throw DisplayError(std::string("cannot open a window: ") + SDL_GetError());
    if (!win->_context) throw DisplayError(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    if (SDL_GL_MakeCurrent(win->_window, win->_context) != 0)
        throw DisplayError(std::string("cannot use the OpenGL context: ") + SDL_GetError());
    if (epoxy_gl_version() < 33) throw DisplayError("the OpenGL context is older than 3.3");

    // Adaptive vsync tears a late frame rather than halving the rate; plain vsync otherwise.
    if (!s.vsync) {
        SDL_GL_SetSwapInterval(0);
        win->_sync = SwapSync::None;
    } else if (SDL_GL_SetSwapInterval(-1) == 0)
        win->_sync = SwapSync::Adaptive;
    else if (SDL_GL_SetSwapInterval(1) == 0)
        win->_sync = SwapSync::Vsync;
    else
        win->_sync = SwapSync::None;
    return win;
}

AppWindow::~AppWindow() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void AppWindow::Swap() { SDL_GL_SwapWindow(_window); }

void AppWindow::SetFullscreen(bool on) { SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

bool AppWindow::Fullscreen() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

AppWindow::Size AppWindow::WindowSize() const {
    Size s;
    SDL_GetWindowSize(_window, &s.width, &s.height);
    return s;
}

AppWindow::Size AppWindow::DrawableSize() const {
    Size s;
    SDL_GL_GetDrawableSize(_window, &s.width, &s.height);
    return s;
}

std::uint32_t AppWindow::Id() const { return SDL_GetWindowID(_window); }

int AppWindow::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}
