#pragma once
// A real GL context with no display, as the app makes one for --screenshot, and the pixels
// of the frame it holds.
#include <epoxy/gl.h>
// epoxy before any SDL GL header
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace render_test {
constexpr int Width = 270, Height = 480;  // a quarter of the reference canvas

// One offscreen window and GL 3.3 core context for the whole test program.
class OffscreenContext {
public:
    static OffscreenContext& Get() {
        static OffscreenContext context;
        return context;
    }
    bool Ok() const { return _context != nullptr; }
    const std::string& Error() const { return _error; }

private:
    OffscreenContext() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            _error = std::string("SDL_Init(video) with the offscreen driver failed: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        _window = SDL_CreateWindow("render test", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window) {
            _error = std::string("SDL_CreateWindow(offscreen, OpenGL) failed: ") + SDL_GetError();
            return;
        }
        _context = SDL_GL_CreateContext(_window);
        if (!_context) _error = std::string("SDL_GL_CreateContext(3.3 core) failed: ") + SDL_GetError();
    }
    // Left to the process's end: Mesa does not like being torn down from static destructors.
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::string _error;
};

// The input as at rest, on a screen the size of the offscreen window.
inline void ScreenOfTheWindow() {
    Input::State() = InputState{};
    Input::State().screenWidth = Width;
    Input::State().screenHeight = Height;
}

struct Rgb {
    int r, g, b;
};

// The window's frame, read before any swap; screen points have their origin bottom left.
class FramePixels {
public:
    void ReadWindow() {
        const size_t row = static_cast<size_t>(Width) * 4;
        std::vector<unsigned char> raw(row * Height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        rgba.resize(raw.size());
        // Rows from the top, as a screenshot has them.
        for (int y = 0; y < Height; ++y)
            std::copy_n(raw.data() + static_cast<size_t>(Height - 1 - y) * row, row,
                        rgba.data() + static_cast<size_t>(y) * row);
    }
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(Height - 1 - y) * Width + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Whether some pixel within `radius` of the screen point passes.
    bool Around(Vector3 screen, int radius, const std::function<bool(Rgb)>& pass) const {
        const int cx = static_cast<int>(std::lround(screen.x)), cy = static_cast<int>(std::lround(screen.y));
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (x >= 0 && y >= 0 && x < Width && y < Height && pass(At(x, y))) return true;
        return false;
    }
    std::string Describe(Vector3 screen) const {
        const int x = std::clamp(static_cast<int>(std::lround(screen.x)), 0, Width - 1);
        const int y = std::clamp(static_cast<int>(std::lround(screen.y)), 0, Height - 1);
        const Rgb p = At(x, y);
        return "pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p.r) + "," +
               std::to_string(p.g) + "," + std::to_string(p.b);
    }

    std::vector<unsigned char> rgba;
};

inline bool Reddish(Rgb p) { return p.r > 120 && p.r > p.g + 60 && p.r > p.b + 60; }
inline bool Greenish(Rgb p) { return p.g > 100 && p.g > p.r + 50 && p.g > p.b + 25; }
inline bool Bluish(Rgb p) { return p.b > 100 && p.b > p.r + 50 && p.b > p.g + 30; }
inline bool Near(Rgb p, Rgb q, int tolerance) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}
}  // namespace render_test
