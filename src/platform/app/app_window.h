#pragma once
// The game's window and its OpenGL 3.3 core context, made current on the calling thread. Sizes
// come in two units: the window's, in screen coordinates (what mouse events use), and the
// drawable's, in pixels (what the game and the renderer see); they differ on HiDPI screens.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

class AppWindow {
public:
    struct Settings {
        std::string title = "Downroll";
        int width = 540, height = 960;  // screen coordinates
        bool fullscreen = false;        // desktop fullscreen
        // No screen at all: SDL's offscreen driver gives a real GL context with no display,
        // for screenshots and render tests.
        bool offscreen = false;
        int samples = 0;  // multisampling of the default framebuffer; 0 for none
        // False: the swap never waits for the screen (benchmarks time frames as fast as they go).
        bool vsync = true;
    };
    struct Size {
        int width = 0, height = 0;
    };
    enum class SwapSync { Adaptive, Vsync, None };

    // Throws DisplayError with the reason when no window or context can be had.
    static std::unique_ptr<AppWindow> Open(const Settings& settings);
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    void Swap();
    void SetFullscreen(bool on);
    bool Fullscreen() const;
    Size WindowSize() const;
    Size DrawableSize() const;
    // What the swap waits for; None means the loop must pace itself.
    SwapSync Sync() const { return _sync; }
    bool Offscreen() const { return _offscreen; }
    // Of the display the window is on; 60 when the display does not say.
    int RefreshRate() const;
    std::uint32_t Id() const;
    SDL_Window* Handle() const { return _window; }

private:
    AppWindow() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    SwapSync _sync = SwapSync::None;
    bool _offscreen = false;
};
