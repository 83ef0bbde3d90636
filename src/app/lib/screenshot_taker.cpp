/*
 * Gives a headless run an offscreen window and a renderer, so that frames can be drawn and saved
 * as an image. The constructor hooks drawing into the engine and the destructor unhooks it.
 * AfterFrame is to be called after each engine frame, and Finish at the end reports whether the
 * wanted picture was written.
 */
#include "app/lib/screenshot_taker.h"

#include <cstdio>

#include "app/lib/gl_renderer.h"
#include "app/lib/startup_probe.h"
#include "platform/app/app_window.h"
#include "platform/app/display_error.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/render/render_backend.h"

ScreenshotTaker::ScreenshotTaker(const Options& o) : _path(o.screenshot), _atFrame(o.atFrame) {
    AppWindow::Settings s;
    s.offscreen = true;
    s.width = o.windowWidth;
    s.height = o.windowHeight;
    try {
        _window = AppWindow::Open(s);
    } catch (const DisplayError& e) {
        throw DisplayError(std::string("no offscreen GL context for --screenshot: ") + e.what());
    }
    // The drawable size may differ from the size asked for, so input and renderer both take the
    // real pixels.
    const AppWindow::Size px = _window->DrawableSize();
    InputState& in = Input::State();
    in.screenWidth = px.width;
    in.screenHeight = px.height;
    RenderBackend::Install(MakeGlRenderer());
    RenderBackend::Get().Resize(px.width, px.height);
    Engine::Get().draw = [this] {
        // Frames after the one asked for are of no use to anybody (scripts may ask at any frame).
        if (_atFrame < 0 || (!_written && !_failed)) {
            RenderBackend::Get().Draw();
            RenderBackend::Get().Pace();
            StartupProbe::AfterDraw();
        }
    };
}

ScreenshotTaker::~ScreenshotTaker() {
    // The draw callback captured this object, so it must be gone before the object is.
    Engine::Get().draw = nullptr;
    RenderBackend::Install(nullptr);
}

bool ScreenshotTaker::Save(const std::string& path) { return RenderBackend::Get().SaveScreenshot(path); }

void ScreenshotTaker::AfterFrame() {
    if (_atFrame < 0) return;
    // Fires at the first frame count that reaches _atFrame. A failed write is remembered and not
    // tried again.
    if (_written || _failed || Engine::Get().frameCount() < _atFrame) return;
    _written = RenderBackend::Get().SaveScreenshot(_path);
    _failed = !_written;
}

bool ScreenshotTaker::Finish() const {
    // A negative _atFrame means no frame was asked for, which counts as success; pictures then
    // come only through Save.
    if (_atFrame < 0) return true;
    if (_failed)
        std::fprintf(stderr, "downroll: cannot write the screenshot %s\n", _path.c_str());
    else if (!_written)
        std::fprintf(stderr, "downroll: the run ended at frame %d, before --at-frame %d; no screenshot\n",
                     Engine::Get().frameCount(), _atFrame);
    return _written;
}
